#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <memory>

class QFile;
class QNetworkAccessManager;
class QTemporaryFile;

// Timing and limits shared by every request of one client.
struct WebDavJobOptions {
    int inactivityMs = 30000;       // no byte, header or progress for this long: the request fails
    int maxRetries = 3;             // for 423, 429 and 503
    int firstRetryWaitMs = 1000;    // doubled per try unless Retry-After says otherwise
    int maxRetryWaitMs = 30000;     // cap of any wait, Retry-After included
    int maxRedirects = 5;
    // A request without a file body or a download (listing, OPTIONS, MKCOL) must be answered
    // completely within this, however its bytes trickle.
    int deadlineMs = 120000;
    // A file transfer must move at least minBytesPerSecond on average over every window of this
    // length while it sends or receives (the quiet time of a server storing a big body is left to
    // the inactivity timer).
    int rateWindowMs = 30000;
    qint64 minBytesPerSecond = 1024;
};

// One WebDAV request: sends it, restarts an inactivity timer on every sign of life (a transfer
// that keeps moving bytes is never cut), follows redirects by hand (same verb, body rewound, never
// https to http, never to another host, so credentials stay where they belong), retries 423/429/503
// a bounded number of times honouring Retry-After, and ends with a status or a readable error.
// A GET can stream its 200 body into a file that is written beside the target and only renamed
// over it once the length checks out.
class WebDavJob : public QObject {
    Q_OBJECT
public:
    WebDavJob(QNetworkAccessManager *nam, const QByteArray &verb, const QUrl &url,
              const WebDavJobOptions &options, QObject *parent = nullptr);
    ~WebDavJob() override;

    void setRawHeader(const QByteArray &name, const QByteArray &value);
    void setBody(const QByteArray &body);
    // Sends the file as the body; it is reopened and rewound for every attempt (Digest replays it).
    void setBodyFile(const QString &path);
    // Streams a 200 answer into `path` (replaced only when complete); other answers stay in body().
    void setDownloadTarget(const QString &path);

    void start();
    // Stops the request; the job finishes with `reason` as its error.
    void abort(const QString &reason);

    // After finished(): an error text when the request failed below HTTP (no answer, timed out,
    // cut short, refused redirect, aborted) or the download could not be completed; else empty.
    QString transportError() const { return m_transportError; }
    int status() const { return m_status; }
    QByteArray body() const { return m_body; }
    QByteArray header(const QByteArray &name) const;
    bool authFailed() const { return m_authFailed; }
    QUrl url() const { return m_url; }
    QByteArray verb() const { return m_verb; }

    // The error text for a status the caller did not accept (prefers the server's own message).
    QString statusError() const;

signals:
    void progress(qint64 done, qint64 total);
    void finished();

private:
    void send();
    void onFinished();
    void onTimeout();
    void onDeadline();
    void onRateCheck();
    bool isTransfer() const { return !m_bodyPath.isEmpty() || !m_downloadPath.isEmpty(); }
    void touch() { m_activity.restart(); }
    void armTimer(qint64 ms);
    void onMetaData();
    void onReadyRead();
    void onUploadProgress(qint64 sent, qint64 total);
    bool followRedirect();
    bool scheduleRetry();
    void finishWith(const QString &transportError);
    bool commitDownload();
    void discardDownload();

    QNetworkAccessManager *m_nam;
    QByteArray m_verb;
    QUrl m_origin; // where the job started: redirects must stay on its scheme, host and port
    QUrl m_url;
    WebDavJobOptions m_options;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QByteArray m_bodyBytes;
    QString m_bodyPath;
    std::unique_ptr<QFile> m_bodyFile;
    QString m_downloadPath;
    std::unique_ptr<QTemporaryFile> m_download; // beside the target, renamed over it when complete
    QByteArray m_chunk;                         // reused for every read of a download
    qint64 m_written = 0;
    qint64 m_expected = -1; // Content-Length of the download, -1 when not given
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;          // fires at the earliest end of the quiet time, then checks m_activity
    qint64 m_quietLimitMs = 0;
    QElapsedTimer m_activity; // restarted by every sign of life: cheaper than restarting a timer per chunk
    QTimer m_retryTimer;
    QTimer m_deadline;        // requests without a file: the whole answer within deadlineMs
    QTimer m_rateTimer;       // transfers: fires once per rate window
    qint64 m_moved = 0;       // bytes sent or received by this attempt
    qint64 m_movedAtWindow = 0;
    bool m_sending = false;   // an upload's body is still going out
    QElapsedTimer m_progressClock;
    QString m_abortReason;
    bool m_timedOut = false;
    bool m_pastDeadline = false;
    bool m_tooSlow = false;
    bool m_authFailed = false;
    bool m_done = false;
    int m_retries = 0;
    int m_redirects = 0;
    QSet<QUrl> m_visited;

    int m_status = 0;
    QByteArray m_body;
    QList<QNetworkReply::RawHeaderPair> m_replyHeaders;
    QString m_transportError;
};
