#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

// One place that turns HTTP statuses and network failures into sentences for the message bar,
// and decides which failures are worth another try.
namespace webdav_error {

// A sentence for an HTTP status the operation did not expect. `serverMessage` (from the body, may
// be empty) is preferred when the server gave one.
QString statusText(int status, const QString &serverMessage = {});

// A sentence for a failure below HTTP (refused, unknown host, TLS, dropped connection).
QString networkText(QNetworkReply::NetworkError error, const QString &host);

// 423 Locked, 429 Too Many Requests and 503 Service Unavailable pass with time: try again later.
bool isRetryable(int status);

// The wait a Retry-After header asks for, in milliseconds (seconds or an HTTP date); -1 when absent
// or unreadable.
qint64 retryAfterMs(const QByteArray &header, qint64 nowMs);

// The <s:message> (or any element named "message") of a WebDAV error body; empty when none.
QString serverMessage(const QByteArray &body);

} // namespace webdav_error
