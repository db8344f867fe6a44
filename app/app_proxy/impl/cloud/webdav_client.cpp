/*
 * Sends WebDAV requests as WebDavJob objects and turns each answer into a future. A public call
 * makes a promise and hands startJob two callbacks: one prepares headers and body before the
 * start, the other judges the finished job, looking at the transport error first and at the HTTP
 * status after it. startJob keeps running jobs in m_jobs, which cancel() and the destructor use to
 * abort them. Credentials are not put into the requests here but supplied when the server asks for
 * them.
 */
#include "app_proxy/impl/cloud/webdav_client.h"

#include "config/app_config.h"
#include "utils/app_error.h"
#include "utils/future_util.h"
#include "utils/log.h"

#include <QAuthenticator>
#include <QPromise>
#include <memory>

namespace {

// Names the same seven properties that readProp in the parser has branches for. A property added
// here is skipped until the parser gets a branch for it.
const QByteArray kPropfindBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<d:propfind xmlns:d=\"DAV:\"><d:prop>"
    "<d:displayname/><d:resourcetype/><d:getcontentlength/><d:getcontenttype/>"
    "<d:getetag/><d:getlastmodified/><d:creationdate/>"
    "</d:prop></d:propfind>";


QString withSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// Turns "/" into an empty string, so that urlFor can add its own separator without doubling it for
// an account at the server's root.
QString withoutSlash(QString path)
{
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

int defaultPort(const QUrl &url) { return url.scheme() == QLatin1String("https") ? 443 : 80; }

// Fills in the scheme's default port, so an https address with ":443" equals the same one without
// a port. http and https on one host count as different origins.
bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

} // namespace

WebDavClient::WebDavClient(const QUrl &baseUrl, const QString &user, const QString &password, QObject *parent)
    : QObject(parent), m_base(baseUrl), m_user(user), m_password(password)
{
    // With this policy the manager hands back a 3xx answer instead of following it to another
    // address.
    m_nam.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    const AppConfig &config = AppConfig::instance();
    // The limits are copied from the configuration once, so a change made there later does not
    // reach this client.
    m_options.deadlineMs = config.webdavDeadlineMs;
    m_options.rateWindowMs = config.webdavRateWindowMs;
    m_options.minBytesPerSecond = config.webdavMinBytesPerSecond;
    connect(&m_nam, &QNetworkAccessManager::authenticationRequired, this, &WebDavClient::onAuthenticationRequired);
}

// This has to happen in the destructor's body, while the finished connections of startJob still
// exist. Once the QObject base is torn down they are gone, and the promises held by the callbacks
// could no longer be settled through them.
WebDavClient::~WebDavClient()
{
    // Settle every caller's future before the manager goes away.
    const auto jobs = m_jobs;
    // Walks the copy because a finished job removes itself from m_jobs, which would change the
    // list under the loop.
    for (const auto &job : jobs)
        if (job)
            job->abort(cancelledText());
}

// Returns an empty URL on refusal and puts the reason in why, which may be null.
QUrl WebDavClient::parseBaseUrl(const QString &text, QString *why)
{
    const auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return QUrl();
    };
    // fromUserInput fills in a missing scheme, normally http. It can also yield others, such as
    // ftp for a host name starting with "ftp." or file for a local path, hence the scheme test
    // below.
    QUrl url = QUrl::fromUserInput(text.trimmed());
    if (text.trimmed().isEmpty() || !url.isValid())
        return refuse(tr("网址无效"));
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return refuse(tr("只支持 http 和 https 地址"));
    if (url.host().isEmpty())
        return refuse(tr("网址里没有服务器名"));
    // A user name or password typed into the address is dropped, so the account's own fields are
    // the one source of credentials. Query and fragment go too, because urlFor builds request
    // addresses by replacing just the path.
    url.setUserInfo(QString());
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

// Appends the path below the account's address, with or without a leading slash: base path "/dav/"
// and "/backup/a.zip" give "/dav/backup/a.zip". An empty path gives "/dav/". A trailing slash in
// the argument is kept, since it matters to some servers.
QUrl WebDavClient::urlFor(const QString &path) const
{
    QString rel = path;
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    QUrl url = m_base;
    // Both parts are plain decoded text, and DecodedMode makes QUrl escape them once. A file name
    // containing "%" is therefore sent as "%25" and not read as an escape.
    url.setPath(withoutSlash(m_base.path(QUrl::FullyDecoded)) + QLatin1Char('/') + rel, QUrl::DecodedMode);
    return url;
}

// Common route of every request. The order matters: setup and the finished connection come before
// start(), so the request goes out complete and its end cannot be missed.
WebDavJob *WebDavClient::startJob(const QByteArray &verb, const QString &path, const Done &done,
                                  const std::function<void(WebDavJob *)> &setup)
{
    auto *job = new WebDavJob(&m_nam, verb, urlFor(path), m_options, this);
    if (setup)
        setup(job);
    m_jobs.append(job);
    connect(job, &WebDavJob::finished, this, [this, job, done] {
        // The job leaves the list before done runs, so a cancel() made from the callback does not
        // touch it. deleteLater only schedules the deletion, which keeps status, body and error
        // readable inside done; the pointer must not be kept beyond that.
        m_jobs.removeAll(job);
        job->deleteLater();
        done(job);
    });
    job->start();
    return job;
}

// Must be called directly by the signal and not through a queued connection, because the manager
// reads the authenticator as soon as the handlers return.
void WebDavClient::onAuthenticationRequired(QNetworkReply *reply, QAuthenticator *authenticator)
{
    // Called again for the same request only when the credentials were refused: leave the
    // authenticator empty so the request ends with 401 instead of asking forever. Never hand the
    // password to a host other than the account's own.
    if (reply->property("webdavAuthTried").toBool() || !sameOrigin(reply->url(), m_base) || m_user.isEmpty()) {
        reply->setProperty("webdavAuthFailed", true);
        qCDebug(lcWebDav).noquote() << "credentials refused for" << reply->url().toDisplayString(QUrl::RemoveUserInfo);
        return;
    }
    // The mark sits on the reply, so each request gets one attempt with the credentials, whatever
    // happened to earlier ones.
    reply->setProperty("webdavAuthTried", true);
    authenticator->setUser(m_user);
    authenticator->setPassword(m_password);
}

// Lists the direct members of a folder; an empty name means the account's address. With
// missingIsEmpty a 404 is a successful empty list, otherwise it is a failure like other statuses.
QFuture<QList<DavResource>> WebDavClient::list(const QString &folder, bool missingIsEmpty)
{
    auto promise = startedPromise<QList<DavResource>>();
    const QString folderPath = withSlash(folder);
    startJob("PROPFIND", folderPath, [promise, missingIsEmpty](WebDavJob *job) {
        if (!job->transportError().isEmpty())
            return failPromise(promise, job->transportError());
        if (missingIsEmpty && job->status() == 404) {
            promise->addResult(QList<DavResource>());
            return promise->finish();
        }
        // Only 207 carries a multistatus body. A plain 200, as an ordinary web page would give, is
        // refused before any parsing.
        if (job->status() != 207)
            return failPromise(promise, job->statusError());
        MultiStatus parsed = parseMultiStatus(job->body());
        if (!parsed.ok)
            return failPromise(promise, parsed.error);
        // The folder's own entry is not a member (servers do not always put it first).
        const QString self = withoutSlash(job->url().path(QUrl::FullyDecoded));
        QList<DavResource> members;
        // Both sides are decoded and stripped of trailing slashes, so "/dav/backup" and
        // "/dav/backup/" count as the same folder.
        for (const DavResource &r : parsed.resources)
            if (withoutSlash(r.path) != self)
                members.append(r);
        promise->addResult(members);
        promise->finish();
    }, [](WebDavJob *job) {
        // Depth 1 asks for the folder and its direct members. Without the header WebDAV assumes
        // the whole tree below.
        job->setRawHeader("Depth", "1");
        job->setRawHeader("Content-Type", "application/xml;charset=UTF-8");
        job->setBody(kPropfindBody);
    });
    return promise->future();
}

// Fetches the properties of one resource. Unlike list, it keeps the entry for the requested path,
// since that is the answer here.
QFuture<DavResource> WebDavClient::stat(const QString &path)
{
    auto promise = startedPromise<DavResource>();
    startJob("PROPFIND", path, [promise, path](WebDavJob *job) {
        if (!job->transportError().isEmpty())
            return failPromise(promise, job->transportError());
        if (job->status() == 404)
            return failPromise(promise, tr("服务器上没有 %1").arg(path));
        if (job->status() != 207)
            return failPromise(promise, job->statusError());
        const MultiStatus parsed = parseMultiStatus(job->body());
        if (!parsed.ok)
            return failPromise(promise, parsed.error);
        // A valid multistatus may still hold no usable response, and first() must not be called on
        // an empty list.
        if (parsed.resources.isEmpty())
            return failPromise(promise, tr("服务器上没有 %1").arg(path));
        promise->addResult(parsed.resources.first());
        promise->finish();
    }, [](WebDavJob *job) {
        // Depth 0 limits the answer to the resource itself, which is why taking the first entry is
        // enough.
        job->setRawHeader("Depth", "0");
        job->setRawHeader("Content-Type", "application/xml;charset=UTF-8");
        job->setBody(kPropfindBody);
    });
    return promise->future();
}

QFuture<void> WebDavClient::options(const QString &path)
{
    auto promise = startedPromise<void>();
    startJob("OPTIONS", path, [promise](WebDavJob *job) {
        if (!job->transportError().isEmpty())
            return failPromise(promise, job->transportError());
        // Integer division accepts the whole 2xx range, for example 200 and 204.
        if (job->status() / 100 != 2)
            return failPromise(promise, job->statusError());
        promise->finish();
    }, [](WebDavJob *job) { job->setRawHeader("Depth", "0"); });
    return promise->future();
}

// Tries the full path first, so one request is enough when the parent exists. Levels are created
// one by one only after a 409.
QFuture<void> WebDavClient::makeFolder(const QString &folder)
{
    auto promise = startedPromise<void>();
    const QString target = withSlash(folder); // nginx refuses MKCOL without the trailing "/"
    startJob("MKCOL", target, [this, promise, target](WebDavJob *job) {
        if (!job->transportError().isEmpty())
            return failPromise(promise, job->transportError());
        const int status = job->status();
        // 201 means created; 405 is what a server answers to MKCOL when something already exists
        // at that address, so calling this for an existing folder succeeds.
        if (status == 201 || status == 405)
            return promise->finish();
        if (status != 409)
            return failPromise(promise, job->statusError());
        // A parent is missing: create every level from the top down.
        QStringList levels;
        QString path;
        // For "/a/b/" the levels are "a/" and "a/b/". The lost leading slash does no harm, as
        // urlFor strips it anyway.
        for (const QString &part : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            path += part + QLatin1Char('/');
            levels.append(path);
        }
        makeLevels(levels, 0, [promise](const QString &error) {
            if (!error.isEmpty())
                return failPromise(promise, error);
            promise->finish();
        });
    });
    return promise->future();
}

// Creates one level per call and goes on from the callback of its answer, because a folder can be
// made only once its parent exists. finish gets an empty text on success and the error otherwise;
// levels made before a failure stay on the server.
void WebDavClient::makeLevels(const QStringList &levels, int index, std::function<void(const QString &)> finish)
{
    if (index >= levels.size())
        return finish({});
    startJob("MKCOL", levels.at(index), [this, levels, index, finish](WebDavJob *job) {
        if (!job->transportError().isEmpty())
            return finish(job->transportError());
        if (job->status() != 201 && job->status() != 405)
            return finish(job->statusError());
        makeLevels(levels, index + 1, finish);
    });
}

// Finishes when the server has accepted the PUT; whether the file is really stored is for the
// caller to check with stat.
QFuture<void> WebDavClient::upload(const QString &localFile, const QString &path, const QByteArray &contentType)
{
    auto promise = startedPromise<void>();
    startJob("PUT", path, [promise](WebDavJob *job) {
        if (!job->transportError().isEmpty())
            return failPromise(promise, job->transportError());
        const int status = job->status();
        // The accepted codes are listed singly, so 202, which promises only later processing,
        // counts as a failure.
        if (status != 200 && status != 201 && status != 204)
            return failPromise(promise, job->statusError());
        promise->finish();
    }, [this, localFile, contentType](WebDavJob *job) {
        job->setBodyFile(localFile);
        job->setRawHeader("Content-Type", contentType);
        // Passes the job's progress on as the client's own signal. Only transfers connect it, so
        // listings and folder requests report nothing.
        connect(job, &WebDavJob::progress, this, &WebDavClient::transferProgress);
    });
    return promise->future();
}

QFuture<void> WebDavClient::download(const QString &path, const QString &localFile)
{
    auto promise = startedPromise<void>();
    startJob("GET", path, [promise](WebDavJob *job) {
        if (!job->transportError().isEmpty())
            return failPromise(promise, job->transportError());
        // Only a full 200 counts; a 206 with part of the content fails.
        if (job->status() != 200)
            return failPromise(promise, job->statusError());
        promise->finish();
    }, [this, localFile](WebDavJob *job) {
        // Ask for the bytes as stored, so Content-Length is the length of what we write.
        job->setRawHeader("Accept-Encoding", "identity");
        job->setDownloadTarget(localFile);
        connect(job, &WebDavJob::progress, this, &WebDavClient::transferProgress);
    });
    return promise->future();
}

// Yields false when the server says the file is not there (404 or 410). Other failures fail the
// future, so a caller cannot mistake a lost connection for a missing file.
QFuture<bool> WebDavClient::downloadIfExists(const QString &path, const QString &localFile)
{
    auto promise = startedPromise<bool>();
    startJob("GET", path, [promise](WebDavJob *job) {
        if (!job->transportError().isEmpty())
            return failPromise(promise, job->transportError());
        if (job->status() == 404 || job->status() == 410) {
            promise->addResult(false);
            return promise->finish();
        }
        if (job->status() != 200)
            return failPromise(promise, job->statusError());
        promise->addResult(true);
        promise->finish();
    }, [this, localFile](WebDavJob *job) {
        // As in download, asks for the bytes unencoded so that the announced length fits the file
        // written.
        job->setRawHeader("Accept-Encoding", "identity");
        job->setDownloadTarget(localFile);
        connect(job, &WebDavJob::progress, this, &WebDavClient::transferProgress);
    });
    return promise->future();
}

// Yields true when the resource was moved and false when the target already exists, in which case
// nothing is moved.
QFuture<bool> WebDavClient::moveNoOverwrite(const QString &from, const QString &to)
{
    auto promise = startedPromise<bool>();
    // The Destination header takes a complete, percent-encoded URL, so the target goes through
    // urlFor just like the source.
    const QByteArray destination = urlFor(to).toEncoded();
    startJob("MOVE", from, [promise](WebDavJob *job) {
        if (!job->transportError().isEmpty())
            return failPromise(promise, job->transportError());
        // 412 is the server's answer when "Overwrite: F" forbids replacing an existing target. It
        // is an expected outcome and not an error.
        if (job->status() == 412) {
            promise->addResult(false);
            return promise->finish();
        }
        if (job->status() != 201 && job->status() != 204)
            return failPromise(promise, job->statusError());
        promise->addResult(true);
        promise->finish();
    }, [destination](WebDavJob *job) {
        job->setRawHeader("Destination", destination);
        job->setRawHeader("Overwrite", "F");
    });
    return promise->future();
}

QFuture<void> WebDavClient::remove(const QString &path)
{
    auto promise = startedPromise<void>();
    startJob("DELETE", path, [promise](WebDavJob *job) {
        if (!job->transportError().isEmpty())
            return failPromise(promise, job->transportError());
        // A 404 counts as success because the resource is gone either way, so a removal can be
        // repeated.
        if (job->status() / 100 != 2 && job->status() != 404)
            return failPromise(promise, job->statusError());
        promise->finish();
    });
    return promise->future();
}

// Aborts the jobs running now; the client stays usable and can start new ones afterwards.
void WebDavClient::cancel()
{
    const auto jobs = m_jobs;
    // Uses the copy for the same reason as the destructor: jobs that finish take themselves out of
    // m_jobs.
    for (const auto &job : jobs)
        if (job)
            job->abort(cancelledText());
}
