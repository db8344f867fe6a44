/*
 * Turns HTTP statuses and Qt network errors into sentences for the user, and reads the retry hint
 * and the message a server sends along. The functions keep no state between calls, so the current
 * time is passed in. For a failed answer, the text that serverMessage() finds in the body goes
 * into statusText(); networkText() covers failures where no usable answer arrived.
 */
#include "app_proxy/impl/cloud/webdav_error.h"

#include "app_proxy/impl/cloud/multistatus_parser.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

namespace webdav_error {

QString statusText(int status, const QString &serverMessage)
{
    QString text;
    switch (status) {
    case 401: text = QCoreApplication::translate("WebDavError", "用户名或密码错误"); break;
    case 403: text = QCoreApplication::translate("WebDavError", "服务器拒绝访问"); break;
    case 404: text = QCoreApplication::translate("WebDavError", "服务器上没有这个文件或文件夹"); break;
    case 405: text = QCoreApplication::translate("WebDavError", "服务器不允许这个操作"); break;
    case 409: text = QCoreApplication::translate("WebDavError", "服务器上的上级文件夹不存在"); break;
    case 413: text = QCoreApplication::translate("WebDavError", "文件太大，服务器不接受"); break;
    case 423: text = QCoreApplication::translate("WebDavError", "文件被锁定，请稍后再试"); break;
    case 429: text = QCoreApplication::translate("WebDavError", "请求太频繁，请稍后再试"); break;
    case 500: text = QCoreApplication::translate("WebDavError", "服务器内部错误"); break;
    case 502:
    case 504: text = QCoreApplication::translate("WebDavError", "服务器的网关出错"); break;
    case 503: text = QCoreApplication::translate("WebDavError", "服务器暂时不可用，请稍后再试"); break;
    case 507: text = QCoreApplication::translate("WebDavError", "服务器空间不足"); break;
    default: text = QCoreApplication::translate("WebDavError", "服务器返回了意外的状态"); break;
    }
    text += QStringLiteral(" (HTTP %1)").arg(status);
    // Line breaks and runs of spaces are folded before the cut, so they don't use up the 200
    // characters. The text is appended to the fixed sentence: a 507 with the message "Quota
    // full" ends in "(HTTP 507): Quota full".
    const QString message = serverMessage.simplified().left(200);
    if (!message.isEmpty())
        text += QStringLiteral(": ") + message;
    return text;
}

QString networkText(QNetworkReply::NetworkError error, const QString &host)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QCoreApplication::translate("WebDavError", "无法连接服务器 %1").arg(host);
    case QNetworkReply::HostNotFoundError:
        return QCoreApplication::translate("WebDavError", "找不到服务器 %1").arg(host);
    case QNetworkReply::RemoteHostClosedError:
        return QCoreApplication::translate("WebDavError", "服务器中途断开了连接");
    case QNetworkReply::TimeoutError: return QCoreApplication::translate("WebDavError", "连接服务器超时");
    case QNetworkReply::SslHandshakeFailedError:
        return QCoreApplication::translate("WebDavError", "与服务器的安全连接失败");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError: return QCoreApplication::translate("WebDavError", "网络暂时不可用");
    case QNetworkReply::ProtocolUnknownError:
        return QCoreApplication::translate("WebDavError", "只支持 http 和 https 地址");
    case QNetworkReply::AuthenticationRequiredError:
        return QCoreApplication::translate("WebDavError", "用户名或密码错误");
    default: return QCoreApplication::translate("WebDavError", "与服务器通信失败 (%1)").arg(int(error));
    }
}

bool isRetryable(int status) { return status == 423 || status == 429 || status == 503; }

qint64 retryAfterMs(const QByteArray &header, qint64 nowMs)
{
    const QByteArray value = header.trimmed();
    if (value.isEmpty())
        return -1;
    bool ok = false;
    const qint64 seconds = value.toLongLong(&ok);
    // "120" gives 120000. A negative number ends here with -1 and is not tried as a date.
    if (ok)
        return seconds >= 0 ? seconds * 1000 : -1;
    const QDateTime at = parseHttpDate(QString::fromLatin1(value));
    if (!at.isValid())
        return -1;
    // A date already past gives 0, meaning retry at once, which differs from -1, no usable hint.
    return qMax<qint64>(0, at.toMSecsSinceEpoch() - nowMs);
}

QString serverMessage(const QByteArray &body)
{
    // Plain text or JSON leaves before the parser is set up.
    if (body.isEmpty() || !body.trimmed().startsWith('<'))
        return {};
    // If the cut at 64 KiB splits the document, the reader stops with an error, atEnd() turns true
    // and the loop ends.
    QXmlStreamReader xml(body.left(64 * 1024));
    while (!xml.atEnd()) {
        // name() is the local name without its prefix, so "s:message" and a bare "message" both
        // match; the first one wins.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("message"))
            return xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
    }
    return {};
}

} // namespace webdav_error
