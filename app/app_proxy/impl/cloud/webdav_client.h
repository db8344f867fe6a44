#pragma once

#include "app_proxy/impl/cloud/multistatus_parser.h"
#include "app_proxy/impl/cloud/webdav_job.h"

#include <QFuture>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QAuthenticator;

// A WebDAV client for one account on one server address. Every server path is relative to that
// address and joined the same whether the address ends in "/" or not. Operations complete their
// futures on the GUI thread; failures carry a readable AppError.
//
// Authentication is left to the client's own QNetworkAccessManager (Digest, stale nonces included,
// and Basic, whichever the server names): the first request goes without credentials, the scheme
// the server asks for is then kept for this client. Credentials are given at most once per request
// and only to this address's host, so a wrong password fails at once instead of looping.
class WebDavClient : public QObject {
    Q_OBJECT
public:
    // `baseUrl` must be an http(s) address with a host; see parseBaseUrl().
    WebDavClient(const QUrl &baseUrl, const QString &user, const QString &password, QObject *parent = nullptr);
    ~WebDavClient() override;

    // The address as typed, checked: http or https with a host; user info in it is dropped (the
    // password never travels in a URL). Empty with `why` set when unusable.
    static QUrl parseBaseUrl(const QString &text, QString *why = nullptr);

    QUrl baseUrl() const { return m_base; }
    // `path` below the address: the address's trailing "/" dropped, one "/", `path` without its
    // leading "/". Names are plain (not percent-encoded).
    QUrl urlFor(const QString &path) const;

    WebDavJobOptions &jobOptions() { return m_options; }

    // PROPFIND Depth 1 on the folder: its members (the folder itself left out). A body that is not a
    // multistatus fails; it never reads as an empty folder. A 404 (no such folder) fails too, unless
    // `missingIsEmpty`: then a folder that was never made has no members.
    QFuture<QList<DavResource>> list(const QString &folder, bool missingIsEmpty = false);
    // PROPFIND Depth 0 on one resource: its properties. A 404 fails, saying so.
    QFuture<DavResource> stat(const QString &path);
    // OPTIONS with Depth 0; any 2xx passes.
    QFuture<void> options(const QString &path);
    // MKCOL; 201 or 405 (already there) pass; a 409 creates each level of the path in turn.
    QFuture<void> makeFolder(const QString &folder);
    // PUT with Content-Length from the local file, streamed from disk; 200, 201 or 204 pass.
    QFuture<void> upload(const QString &localFile, const QString &path,
                         const QByteArray &contentType = QByteArrayLiteral("application/zip"));
    // GET into `localFile`, written beside it and renamed over it only when the whole body arrived.
    QFuture<void> download(const QString &path, const QString &localFile);
    // As download(), but a 404 answers false instead of failing.
    QFuture<bool> downloadIfExists(const QString &path, const QString &localFile);
    // MOVE that never replaces: true when moved, false when `to` exists already (412).
    QFuture<bool> moveNoOverwrite(const QString &from, const QString &to);
    // DELETE; a resource already gone passes.
    QFuture<void> remove(const QString &path);

    // Stops every running request; their futures fail with "已取消".
    void cancel();

signals:
    // Bytes sent or received by the running upload or download; total -1 when unknown.
    void transferProgress(qint64 done, qint64 total);

private:
    using Done = std::function<void(WebDavJob *job)>;
    WebDavJob *startJob(const QByteArray &verb, const QString &path, const Done &done,
                        const std::function<void(WebDavJob *)> &setup = {});
    void makeLevels(const QStringList &levels, int index, std::function<void(const QString &)> finish);
    void onAuthenticationRequired(QNetworkReply *reply, QAuthenticator *authenticator);

    QUrl m_base;
    QString m_user;
    QString m_password;
    QNetworkAccessManager m_nam;
    WebDavJobOptions m_options;
    QList<QPointer<WebDavJob>> m_jobs;
};
