/*
 * Runs one HTTP request to its end, through redirects, retries and time limits, and reports the
 * result with a single finished() signal. start() leads to send(), which begins an attempt; the
 * reply's signals then move the body into memory or a temporary file. onFinished() judges the
 * attempt and either leads to another send() or ends in finishWith(). The timers don't end the job
 * themselves: they set a flag and abort the reply, and onFinished() reads the flag. Headers, body
 * and download target must be set before start(), because send() reads them.
 */
#include "app_proxy/impl/cloud/webdav_job.h"

#include "app_proxy/impl/cloud/webdav_error.h"
#include "utils/log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <filesystem>

namespace {
constexpr qint64 kMaxMemoryBody = 32 * 1024 * 1024; // listings and error pages; files go to disk
constexpr qint64 kProgressEveryMs = 100;
constexpr int kChunkBytes = 256 * 1024;

bool isRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

// Errors below HTTP: no usable answer even when a status line arrived (e.g. the body was cut).
bool isTransportError(QNetworkReply::NetworkError e)
{
    // Qt numbers connection and proxy errors below 200 and errors drawn from an HTTP status above
    // it. A 404 is ContentNotFoundError (203), still an answer; RemoteHostClosedError (2) after a
    // 200 means the body was cut.
    return e != QNetworkReply::NoError && (int(e) < 200 || e == QNetworkReply::UnknownNetworkError);
}
} // namespace

WebDavJob::WebDavJob(QNetworkAccessManager *nam, const QByteArray &verb, const QUrl &url,
                     const WebDavJobOptions &options, QObject *parent)
    : QObject(parent), m_nam(nam), m_verb(verb), m_origin(url), m_url(url), m_options(options)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::CoarseTimer);
    m_retryTimer.setSingleShot(true);
    m_deadline.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &WebDavJob::onTimeout);
    connect(&m_deadline, &QTimer::timeout, this, &WebDavJob::onDeadline);
    // Unlike the other timers this one is not single-shot: it fires once per rate window until
    // stopped.
    connect(&m_rateTimer, &QTimer::timeout, this, &WebDavJob::onRateCheck);
    connect(&m_retryTimer, &QTimer::timeout, this, &WebDavJob::send);
}

WebDavJob::~WebDavJob()
{
    if (m_reply) {
        // Disconnected first, because abort() emits the reply's finished signal at once and would
        // run onFinished() on a job being destroyed. The abort itself must come before m_bodyFile
        // goes away, since the reply reads from it.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    discardDownload();
}

void WebDavJob::setRawHeader(const QByteArray &name, const QByteArray &value) { m_headers.append({name, value}); }

void WebDavJob::setBody(const QByteArray &body) { m_bodyBytes = body; }

void WebDavJob::setBodyFile(const QString &path) { m_bodyPath = path; }

void WebDavJob::setDownloadTarget(const QString &path) { m_downloadPath = path; }

QByteArray WebDavJob::header(const QByteArray &name) const
{
    for (const auto &[key, value] : m_replyHeaders)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QString WebDavJob::statusError() const
{
    return webdav_error::statusText(m_status, webdav_error::serverMessage(m_body));
}

// Connect to finished() before calling this: an upload file that can't be opened ends the job
// inside the call. The first address counts as visited, so a redirect back to it is seen as a
// loop.
void WebDavJob::start()
{
    m_visited.insert(m_url);
    send();
}

void WebDavJob::abort(const QString &reason)
{
    if (m_done)
        return;
    // The reason must not be empty, since finishWith() takes an empty text to mean that no
    // transport failure occurred.
    m_abortReason = reason;
    if (m_reply) {
        m_reply->abort(); // finishes through onFinished
    } else {
        // No reply is running, so the job may be waiting for a retry; a timer left active would
        // send again after the job had finished.
        m_retryTimer.stop();
        finishWith(reason);
    }
}

void WebDavJob::send()
{
    QNetworkRequest request(m_url);
    // Qt must not follow redirects itself, or the host and scheme checks in followRedirect() would
    // be bypassed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    for (const auto &[name, value] : m_headers)
        request.setRawHeader(name, value);
    // Nothing carries over from an earlier attempt: a partial download is dropped and the transfer
    // starts again at byte 0.
    m_status = 0;
    m_body.clear();
    m_replyHeaders.clear();
    m_written = 0;
    m_expected = -1;
    discardDownload();

    if (!m_bodyPath.isEmpty()) {
        m_bodyFile = std::make_unique<QFile>(m_bodyPath);
        if (!m_bodyFile->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) { // Qt reads it in its own chunks
            finishWith(tr("无法读取要上传的文件 %1: %2").arg(m_bodyPath, m_bodyFile->errorString()));
            return;
        }
        request.setHeader(QNetworkRequest::ContentLengthHeader, m_bodyFile->size());
        m_reply = m_nam->sendCustomRequest(request, m_verb, m_bodyFile.get());
    } else {
        // A GET without a body gets no Content-Length, while other verbs state it even when it is
        // 0.
        if (!m_bodyBytes.isEmpty() || m_verb != "GET")
            request.setHeader(QNetworkRequest::ContentLengthHeader, m_bodyBytes.size());
        m_reply = m_nam->sendCustomRequest(request, m_verb, m_bodyBytes);
    }
    qCDebug(lcWebDav).noquote() << m_verb << m_url.toDisplayString(QUrl::RemoveUserInfo);
    connect(m_reply, &QNetworkReply::finished, this, &WebDavJob::onFinished);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &WebDavJob::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &WebDavJob::onReadyRead);
    connect(m_reply, &QNetworkReply::uploadProgress, this, &WebDavJob::onUploadProgress);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &WebDavJob::touch);
    m_progressClock.invalidate(); // the first bytes show at once, then a few times a second
    armTimer(m_options.inactivityMs);
    // Each attempt (a retry, a redirect) gets the whole deadline and fresh rate windows.
    m_moved = m_movedAtWindow = 0;
    m_sending = !m_bodyPath.isEmpty();
    m_rateTimer.stop();
    // An upload is held to its rate from the start, a download only from onMetaData() on. Requests
    // that are not transfers get a limit on their total time instead.
    if (m_sending)
        m_rateTimer.start(m_options.rateWindowMs);
    else if (!isTransfer())
        m_deadline.start(m_options.deadlineMs);
}

void WebDavJob::onDeadline()
{
    m_pastDeadline = true;
    if (m_reply)
        m_reply->abort();
}

void WebDavJob::onRateCheck()
{
    const qint64 moved = m_moved - m_movedAtWindow;
    m_movedAtWindow = m_moved;
    // Both sides are multiplied out to avoid a division. With a window of 30000 ms and a floor of
    // 1024 bytes per second, 30720 bytes must have moved; exactly that many still passes.
    if (moved * 1000 >= m_options.minBytesPerSecond * m_options.rateWindowMs)
        return;
    m_tooSlow = true;
    if (m_reply)
        m_reply->abort();
}

void WebDavJob::armTimer(qint64 ms)
{
    m_quietLimitMs = ms;
    m_activity.start();
    m_timer.start(int(ms));
}

void WebDavJob::onTimeout()
{
    const qint64 quiet = m_activity.elapsed();
    // The timer may fire although the quiet time is not over. With a limit of 60000 ms and the
    // last activity 20000 ms ago, it is set again for the remaining 40000 ms.
    if (quiet < m_quietLimitMs) {
        m_timer.start(int(m_quietLimitMs - quiet)); // something moved meanwhile
        return;
    }
    m_timedOut = true;
    if (m_reply)
        m_reply->abort();
}

void WebDavJob::onMetaData()
{
    touch();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only a 200 opens the file. Other answers are collected in m_body, where statusError() looks
    // for the server's message, and the existing local file stays untouched. The last test keeps a
    // repeated signal from starting a second file.
    if (m_downloadPath.isEmpty() || status != 200 || m_download)
        return;
    QDir().mkpath(QFileInfo(m_downloadPath).absolutePath());
    bool known = false;
    m_expected = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (!known)
        m_expected = -1;
    // Not synced to disk before the rename: the file is unpacked right away, and a crash before
    // that leaves a restore that simply has to run again.
    m_download = std::make_unique<QTemporaryFile>(m_downloadPath + QStringLiteral(".XXXXXX.part"));
    // The rate is measured from the first byte of the body: how long the server thought before
    // answering is the inactivity timer's business.
    m_rateTimer.start(m_options.rateWindowMs);
    if (!m_download->open()) {
        // Copied before reset() destroys the object holding the text. With m_download gone, a body
        // still arriving can't be written to the unopened file.
        const QString why = m_download->errorString();
        m_download.reset();
        abort(tr("无法写入下载文件 %1: %2").arg(m_downloadPath, why));
    }
}

void WebDavJob::onReadyRead()
{
    touch();
    if (!m_reply)
        return;
    if (m_download) {
        // One buffer for the whole download: no allocation or extra copy per chunk.
        if (m_chunk.size() != kChunkBytes)
            m_chunk.resize(kChunkBytes);
        qint64 n = 0;
        // read() gives 0 when nothing is waiting and -1 on an error; both end the loop.
        while (m_reply && (n = m_reply->read(m_chunk.data(), m_chunk.size())) > 0) {
            if (m_download->write(m_chunk.constData(), n) != n) {
                abort(tr("无法写入下载文件 %1: %2").arg(m_downloadPath, m_download->errorString()));
                return;
            }
            m_written += n;
        }
        m_moved = m_written;
        // Counted here, as the bytes reach the file: Qt's own downloadProgress is held back for
        // data that comes within its first 100 ms.
        if (m_written == m_expected || !m_progressClock.isValid() || m_progressClock.elapsed() >= kProgressEveryMs) {
            m_progressClock.start();
            emit progress(m_written, m_expected);
        }
        return;
    }
    const QByteArray chunk = m_reply->readAll();
    // Tested before appending, so m_body never grows past the limit.
    if (m_body.size() + chunk.size() <= kMaxMemoryBody) {
        m_body += chunk;
    } else {
        abort(tr("服务器的回答太大"));
    }
}

void WebDavJob::onUploadProgress(qint64 sent, qint64 total)
{
    touch();
    // Qt sends the body again after an authentication challenge: the count starts over.
    m_movedAtWindow = qMin(m_movedAtWindow, sent);
    // Had the mark stayed at 5000000 while the count fell back to 0, the next window's difference
    // would be negative and the upload stopped as too slow.
    m_moved = sent;
    if (total > 0 && sent == total && m_sending) {
        // All sent: the server's quiet time while it stores the body is not a slow transfer.
        m_sending = false;
        m_rateTimer.stop();
    }
    if (total > 0 && sent == total && m_timer.isActive()) {
        // Servers go quiet while they store a large body: wait longer after the last byte
        // (about 3 minutes per GB, at most 10 minutes more).
        const qint64 extra = qMin<qint64>(600000, total * 180000 / (1024LL * 1024 * 1024));
        // A 512 MiB body adds 90000 ms; the cap of 600000 ms is reached a little above 3.3 GiB.
        armTimer(m_options.inactivityMs + extra);
    }
    if (sent == total || !m_progressClock.isValid() || m_progressClock.elapsed() >= kProgressEveryMs) {
        m_progressClock.start();
        if (total > 0)
            emit progress(sent, total);
    }
}

void WebDavJob::onFinished()
{
    m_timer.stop();
    m_deadline.stop();
    m_rateTimer.stop();
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    // Cleared before the outcome is chosen, so that a non-null m_reply means a running attempt.
    // The reply is deleted later because this slot runs from its own signal.
    m_reply = nullptr;
    reply->deleteLater();
    if (reply->bytesAvailable() > 0) {
        m_reply = reply; // drain what is left through the same path
        onReadyRead();
        m_reply = nullptr;
    }
    m_status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_replyHeaders = reply->rawHeaderPairs();
    m_authFailed = reply->property("webdavAuthFailed").toBool();
    const QNetworkReply::NetworkError error = reply->error();
    // The reply no longer reads the file; another attempt opens it afresh from the beginning.
    m_bodyFile.reset();

    // The job's own reasons are tested before the network error, because an aborted reply reports
    // a mere cancellation. They are also tested after the draining above, where a failed write can
    // still set m_abortReason.
    if (m_timedOut) {
        finishWith(tr("服务器 %1 秒没有回应，已停止").arg(m_options.inactivityMs / 1000.0));
        return;
    }
    if (m_pastDeadline) {
        finishWith(tr("服务器 %1 秒内没有答完请求，已停止").arg(m_options.deadlineMs / 1000.0));
        return;
    }
    if (m_tooSlow) {
        finishWith(tr("传输太慢：%1 秒内平均不到 %2 KiB/s，已停止")
                       .arg(m_options.rateWindowMs / 1000.0)
                       .arg(double(m_options.minBytesPerSecond) / 1024.0));
        return;
    }
    if (!m_abortReason.isEmpty()) {
        finishWith(m_abortReason);
        return;
    }
    if (m_authFailed || (m_status == 401 && error == QNetworkReply::AuthenticationRequiredError)) {
        // Set even if the reply carried another status, so statusError() gives the wrong-password
        // sentence. The empty text below marks this as an HTTP result, not a transport failure.
        m_status = 401;
        finishWith({});
        return;
    }
    if (m_status == 0 || isTransportError(error)) {
        finishWith(webdav_error::networkText(error, m_url.host()));
        return;
    }
    if (isRedirect(m_status)) {
        // False has two meanings: the redirect was refused and the job is finished, or there was
        // no Location header, in which case the 3xx status is passed on like any other.
        if (followRedirect())
            return;
        if (!m_transportError.isEmpty())
            return; // refused: finishWith already ran
    }
    // Once the retries are used up, the job finishes with the 423, 429 or 503 for the caller to
    // judge.
    if (webdav_error::isRetryable(m_status) && scheduleRetry())
        return;

    if (m_download) {
        bool ok = false;
        const qint64 expected = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        // Compares the announced length with the bytes written, so a short body never replaces the
        // local file. Without a Content-Length there is nothing to compare.
        if (ok && expected != m_written) {
            finishWith(tr("下载不完整: 收到 %1 字节，应为 %2 字节").arg(m_written).arg(expected));
            return;
        }
        if (!commitDownload())
            return;
    }
    finishWith({});
}

bool WebDavJob::followRedirect()
{
    const QByteArray location = header("Location");
    if (location.isEmpty())
        return false;
    // Resolved against the current address, so a relative Location works after earlier hops too.
    // The checks below compare with m_origin, the address the job began with.
    const QUrl target = m_url.resolved(QUrl::fromEncoded(location));
    const auto refuse = [this](const QString &why) {
        finishWith(why);
        return false;
    };
    if (m_origin.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https"))
        return refuse(tr("服务器把请求转向了不安全的 http 地址，已拒绝"));
    if (target.scheme() != m_origin.scheme() || target.host().compare(m_origin.host(), Qt::CaseInsensitive) != 0
        || target.port(m_origin.scheme() == QLatin1String("https") ? 443 : 80)
               != m_origin.port(m_origin.scheme() == QLatin1String("https") ? 443 : 80))
        return refuse(tr("服务器把请求转向了另一台主机 %1，已拒绝").arg(target.host()));
    // With maxRedirects at 5 the sixth redirect is refused. Neither the count nor the visited set
    // is reset by a retry, so both cover the whole job.
    if (++m_redirects > m_options.maxRedirects || m_visited.contains(target))
        return refuse(tr("服务器的转向太多或成环"));
    m_visited.insert(target);
    qCDebug(lcWebDav).noquote() << "redirect" << m_status << "to" << target.toDisplayString(QUrl::RemoveUserInfo);
    m_url = target;
    // Repeats the same verb, headers and body at the new address. If the upload file can't be
    // reopened, send() finishes the job itself, and true still tells onFinished() to stop.
    send();
    return true;
}

bool WebDavJob::scheduleRetry()
{
    if (m_retries >= m_options.maxRetries)
        return false;
    qint64 wait = webdav_error::retryAfterMs(header("Retry-After"), QDateTime::currentMSecsSinceEpoch());
    // Without a usable Retry-After the wait doubles each time: a first wait of 1000 ms is followed
    // by 2000 and 4000. The cap below applies to the server's wish too.
    if (wait < 0)
        wait = qint64(m_options.firstRetryWaitMs) << m_retries;
    wait = qMin<qint64>(wait, m_options.maxRetryWaitMs);
    ++m_retries;
    qCDebug(lcWebDav).noquote() << "retry" << m_retries << "after" << wait << "ms, status" << m_status;
    m_retryTimer.start(int(wait));
    return true;
}

void WebDavJob::finishWith(const QString &transportError)
{
    if (m_done)
        return;
    // Set before the signal, so later calls do nothing and finished() is emitted once.
    m_done = true;
    m_timer.stop();
    m_deadline.stop();
    m_rateTimer.stop();
    m_transportError = transportError;
    if (!transportError.isEmpty())
        discardDownload();
    if (!transportError.isEmpty())
        qCDebug(lcWebDav).noquote() << m_verb << "failed:" << transportError;
    // Receivers must not delete the job directly here: after a refused redirect, onFinished()
    // still reads m_transportError.
    emit finished();
}

bool WebDavJob::commitDownload()
{
    const auto failWith = [this](const QString &why) {
        finishWith(tr("无法保存下载文件 %1: %2").arg(m_downloadPath, why));
        return false;
    };
    // Brings out a late write error, such as a full disk, while the old file is still in place.
    if (!m_download->flush())
        return failWith(m_download->errorString());
    const QString partial = m_download->fileName();
    m_download->close();
    // Replaces an older file of that name in one step (QFile::rename does not replace).
    std::error_code error;
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system. The error_code form reports a failure instead of throwing.
    std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(m_downloadPath).toStdString(),
                            error);
    if (error)
        return failWith(QString::fromStdString(error.message())); // the temporary file goes with m_download
    // Only after a successful rename; on failure auto-removal stays on and cleans up the partial
    // file.
    m_download->setAutoRemove(false);
    m_download.reset();
    return true;
}

void WebDavJob::discardDownload()
{
    m_download.reset(); // QTemporaryFile removes its file
}
