/*
 * Implements backup storage on a WebDAV account by chaining the requests of a WebDavClient.
 * login() checks the stored record and creates the client; until it has succeeded, the calls that
 * return a future give back a failed one. A transfer runs as a chain of callbacks, each step
 * started by the success of the one before, and the first failure settles the promise that the
 * caller is waiting on. Listings are converted from server resources to entries with
 * account-relative paths, then to asset items.
 */
#include "app_proxy/impl/cloud/web_dav_impl.h"

#include "app_proxy/impl/cloud/webdav_convert.h"
#include "utils/app_error.h"
#include "utils/future_util.h"
#include "utils/log.h"

#include <QFileInfo>
#include <QPromise>
#include <algorithm>

namespace {

// Reports the missing login through the future, so callers handle it in the same place as a failed
// request.
template<typename T>
QFuture<T> notLoggedIn()
{
    return QtFuture::makeExceptionalFuture<T>(std::make_exception_ptr(AppError(WebDavImpl::tr("未登录 WebDav"))));
}

// Returns the parent with its trailing slash: "/backup/a.zip" gives "/backup/" and "/a/b/" gives
// "/a/". The search for a path ending in a slash starts one character earlier, or it would find
// that last slash and return the path itself. An empty result means the item lies directly under
// the account's address.
QString parentFolder(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'), path.endsWith(QLatin1Char('/')) ? -2 : -1);
    return slash <= 0 ? QString() : path.left(slash + 1);
}

QString trimmedSlashes(QString path)
{
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

WebDavImpl::WebDavImpl(std::optional<WebDavInfo> info, std::shared_ptr<PathApi> path)
    : m_info(std::move(info)), m_path(std::move(path))
{
}

WebDavImpl::~WebDavImpl() = default;

// Sends nothing: true means only that the record is complete and its address can be parsed, while
// check() tries it against the server. A failed call leaves an earlier client in place.
bool WebDavImpl::login()
{
    if (!m_info || m_info->url.isEmpty() || m_info->account.isEmpty() || m_info->password.isEmpty())
        return false;
    QString why;
    const QUrl base = WebDavClient::parseBaseUrl(m_info->url, &why);
    if (base.isEmpty()) {
        qCDebug(lcWebDav).noquote() << "login refused:" << why;
        return false;
    }
    // Replacing an earlier client destroys it, and its destructor aborts the jobs it still has
    // running.
    m_client = std::make_unique<WebDavClient>(base, m_info->account, m_info->password);
    return true;
}

// Takes just the last segment of each server path and puts the requested folder in front. For the
// folder "/backup/", the resource "/dav/backup/a.zip" becomes "/backup/a.zip", which can be passed
// back to the client as it is. A subfolder keeps a trailing slash.
QList<WebDavEntry> WebDavImpl::toEntries(const QList<DavResource> &resources, const QUrl &base, const QString &folder)
{
    QString basePath = base.path(QUrl::FullyDecoded);
    if (!basePath.endsWith(QLatin1Char('/')))
        basePath += QLatin1Char('/');
    const QString folderPath = trimmedSlashes(folder);
    QList<WebDavEntry> entries;
    for (const DavResource &r : resources) {
        WebDavEntry e;
        e.isFolder = r.isCollection;
        e.name = trimmedSlashes(r.path).section(QLatin1Char('/'), -1);
        // A resource at the server's root has no last segment, so there is nothing to name it by.
        if (e.name.isEmpty())
            continue;
        e.path = QLatin1Char('/') + (folderPath.isEmpty() ? QString() : folderPath + QLatin1Char('/')) + e.name
               + (e.isFolder ? QStringLiteral("/") : QString());
        e.size = r.contentLength;
        // The times are set only from valid dates; otherwise the entry keeps its default.
        if (r.created.isValid())
            e.createTime = r.created.toMSecsSinceEpoch();
        if (r.lastModified.isValid())
            e.modifyTime = r.lastModified.toMSecsSinceEpoch();
        entries.append(e);
    }
    return entries;
}

// The callback captures the base address, the folder and the path service by value, so it reads no
// member of this object when the answer arrives.
QFuture<QList<AssetItem>> WebDavImpl::list(const QString &folder)
{
    if (!m_client)
        return notLoggedIn<QList<AssetItem>>();
    auto promise = startedPromise<QList<AssetItem>>();
    const QUrl base = m_client->baseUrl();
    const auto path = m_path;
    whenReady(m_client.get(), m_client->list(folder, true), [promise, base, folder, path](const QList<DavResource> &found) {
        const WebDavConvert convert(path);
        QList<AssetItem> items;
        for (const WebDavEntry &e : toEntries(found, base, folder))
            items.append(convert.convert(e));
        // Newest first; items with the same time stay in the order the server sent them.
        std::stable_sort(items.begin(), items.end(),
                         [](const AssetItem &a, const AssetItem &b) { return a.modifyTime > b.modifyTime; });
        promise->addResult(items);
        promise->finish();
    }, [promise](const QString &error) { failPromise(promise, error); });
    return promise->future();
}

// Runs OPTIONS, then MKCOL for the parent folder, then PUT, then a PROPFIND on the stored file.
// The lambdas stand in reverse order because each one captures the step that follows it. With
// OPTIONS first, a refused address or login ends the upload before a folder is made or the file is
// sent.
QFuture<void> WebDavImpl::upload(const AssetItem &item, TransferProgress progress)
{
    if (!m_client)
        return notLoggedIn<void>();
    auto promise = startedPromise<void>();
    WebDavClient *client = m_client.get();
    const QString source = item.backupInfo.backupZipPath;
    const QString target = item.cloudPath;
    const auto onError = [promise](const QString &error) { failPromise(promise, error); };
    // A 2xx to the PUT is not enough: some servers answer it and store nothing. The file must be
    // there, as long as the one sent.
    auto verify = [client, promise, source, target, onError] {
        // The length is read after the PUT has ended, so the local archive must stay in place and
        // unchanged until then.
        const qint64 sent = QFileInfo(source).size();
        whenReady(client, client->stat(target), [promise, target, sent](const DavResource &stored) {
            if (stored.isCollection)
                return failPromise(promise, tr("上传后服务器上的 %1 不是文件").arg(target));
            // A length of -1 means the server named none. That proves nothing either way, so it is
            // logged and the upload still counts as done.
            if (stored.contentLength < 0)
                qCDebug(lcWebDav).noquote() << "the server gives no length for" << target;
            else if (stored.contentLength != sent)
                return failPromise(promise, tr("上传没有成功：服务器上的 %1 有 %2 字节，应为 %3 字节")
                                                .arg(target)
                                                .arg(stored.contentLength)
                                                .arg(sent));
            promise->finish();
        }, [onError](const QString &error) { onError(tr("上传没有成功：%1").arg(error)); });
    };
    auto put = [client, source, target, progress, onError, verify] {
        QMetaObject::Connection link;
        // The signal belongs to the client and not to one transfer. Both outcomes below cut the
        // link, or a later transfer would go on reporting to this caller.
        if (progress)
            link = QObject::connect(client, &WebDavClient::transferProgress, client, progress);
        whenReady(client, client->upload(source, target), [verify, link] {
            QObject::disconnect(link);
            verify();
        }, [onError, link](const QString &error) {
            QObject::disconnect(link);
            onError(error);
        });
    };
    auto mkcol = [client, target, put, onError] {
        const QString parent = parentFolder(target);
        // A file directly under the account's address needs no folder, so the PUT follows at once.
        if (parent.isEmpty())
            return put();
        whenReady(client, client->makeFolder(parent), put, onError);
    };
    whenReady(client, client->options(target), mkcol, onError);
    return promise->future();
}

// Runs OPTIONS on the source and then the GET, which writes to the item's local path. The future
// finishes only after the GET has succeeded.
QFuture<void> WebDavImpl::download(const AssetItem &item, TransferProgress progress)
{
    if (!m_client)
        return notLoggedIn<void>();
    qCDebug(lcWebDav).noquote() << "download " + item.cloudPath + " => " + item.localPath;
    auto promise = startedPromise<void>();
    WebDavClient *client = m_client.get();
    const QString source = item.cloudPath;
    const QString target = item.localPath;
    const auto onError = [promise](const QString &error) { failPromise(promise, error); };
    auto get = [client, promise, source, target, progress, onError] {
        // Connected even without a progress callback, because the lambda also logs each step; the
        // callback itself is tested inside.
        const QMetaObject::Connection link = QObject::connect(
            client, &WebDavClient::transferProgress, client, [progress](qint64 done, qint64 total) {
                qCDebug(lcWebDav).noquote() << QStringLiteral("download count = %1 total = %2").arg(done).arg(total);
                if (progress)
                    progress(done, total);
            });
        whenReady(client, client->download(source, target), [promise, link] {
            QObject::disconnect(link);
            promise->finish();
        }, [onError, link](const QString &error) {
            QObject::disconnect(link);
            onError(error);
        });
    };
    whenReady(client, client->options(source), get, onError);
    return promise->future();
}

// The empty folder name resolves to the account's address itself. The members found are ignored:
// only the success of the listing counts.
QFuture<void> WebDavImpl::check()
{
    if (!m_client)
        return notLoggedIn<void>();
    auto promise = startedPromise<void>();
    whenReady(m_client.get(), m_client->list(QString()), [promise](const QList<DavResource> &) { promise->finish(); },
              [promise](const QString &error) { failPromise(promise, error); });
    return promise->future();
}

void WebDavImpl::cancel()
{
    if (m_client)
        m_client->cancel();
}
