#include "request_gate.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

namespace {
// How long a refused client may go on sending (its bytes are thrown away) before the connection
// is cut: closing at once would reset the connection before the client has read the refusal.
constexpr int kLingerMs = 1000;

// Follows one connection's byte stream request by request (head, then Content-Length bytes of
// body) in step with QHttpServer, which reads the same bytes after this gate has seen them.
class RequestGate : public QObject {
public:
    RequestGate(QTcpSocket *socket, GatedTcpServer::BodyCap bodyCap)
        : QObject(socket), m_socket(socket), m_bodyCap(std::move(bodyCap))
    {
    }

    // Runs before QHttpServer's reader on every readyRead.
    void beforeServer()
    {
        if (m_refused)
            return;
        const qint64 available = m_socket->bytesAvailable();
        // What the server left unread last time was already seen here.
        const QByteArray fresh = m_socket->peek(available).sliced(qMin(m_seenUnread, available));
        m_seenUnread = available;
        feed(fresh);
    }

    // Runs after QHttpServer's reader: whatever it left in the socket has been seen.
    void afterServer()
    {
        if (!m_refused)
            m_seenUnread = m_socket->bytesAvailable();
    }

private:
    void feed(QByteArrayView bytes)
    {
        while (!bytes.isEmpty() && !m_refused) {
            if (m_bodyLeft > 0) {
                const qsizetype take = qsizetype(qMin<qint64>(m_bodyLeft, bytes.size()));
                m_bodyLeft -= take;
                bytes = bytes.sliced(take);
                continue;
            }
            if (m_head.isEmpty()) {
                // Blank lines between requests are skipped by the server too.
                qsizetype skip = 0;
                while (skip < bytes.size() && QByteArrayView("\r\n\t\v ").contains(bytes[skip]))
                    ++skip;
                bytes = bytes.sliced(skip);
                if (bytes.isEmpty())
                    return;
            }
            const qsizetype before = m_head.size();
            m_head.append(bytes.first(qMin<qsizetype>(bytes.size(), GatedTcpServer::kMaxHead + 1 - before)));
            const qsizetype end = headEnd(qMax<qsizetype>(0, before - 3));
            if (end < 0) {
                if (m_head.size() > GatedTcpServer::kMaxHead)
                    refuse(431, "Request Header Fields Too Large", QStringLiteral("request head too large"));
                return;
            }
            // The head ends in this chunk; what follows it is body or the next request.
            bytes = bytes.sliced(end - before);
            m_head.truncate(end);
            checkHead();
            m_head.clear();
        }
    }

    // Index just past the blank line that ends the head (CRLF or bare LF endings), or -1.
    qsizetype headEnd(qsizetype from) const
    {
        const qsizetype crlf = m_head.indexOf("\n\r\n", from);
        const qsizetype lf = m_head.indexOf("\n\n", from);
        if (crlf >= 0 && (lf < 0 || crlf < lf))
            return crlf + 3;
        return lf >= 0 ? lf + 2 : -1;
    }

    void checkHead()
    {
        const QList<QByteArray> lines = m_head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        m_method = requestLine.value(0);
        const QByteArray target = requestLine.value(1);
        m_path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
        int lengths = 0;
        qint64 length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "transfer-encoding") {
                refuse(411, "Length Required", QStringLiteral("send the body with a Content-Length"));
                return;
            }
            if (name == "content-length") {
                bool ok = false;
                length = value.toLongLong(&ok);
                // Two lengths, or one the server reads differently, would put the two readers out of step.
                if (!ok || length < 0 || ++lengths > 1) {
                    refuse(400, "Bad Request", QStringLiteral("bad Content-Length"));
                    return;
                }
            }
        }
        if (length > m_bodyCap(m_method, m_path)) {
            refuse(413, "Payload Too Large", QStringLiteral("request body too large"));
            return;
        }
        m_bodyLeft = length;
    }

    void refuse(int status, const char *reason, const QString &msg)
    {
        m_refused = true;
        // The server must not read on: it would keep the body. Its own transaction goes too, so
        // what is drained below is freed at once.
        QObject::disconnect(m_socket, &QIODevice::readyRead, nullptr, nullptr);
        if (m_socket->isTransactionStarted())
            m_socket->commitTransaction();
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("status"), status},
                                                          {QStringLiteral("data"), QJsonValue::Null},
                                                          {QStringLiteral("msg"), msg}})
                                    .toJson(QJsonDocument::Compact);
        m_socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
                        "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                        "\r\nConnection: close\r\n\r\n" + body);
        const QByteArray method = m_method.isEmpty() ? QByteArrayLiteral("?") : m_method;
        QTextStream(stderr) << method << ' ' << (m_path.isEmpty() ? QByteArrayLiteral("?") : m_path) << ' ' << status
                            << Qt::endl;
        connect(m_socket, &QIODevice::readyRead, this, [this] { m_socket->skip(m_socket->bytesAvailable()); });
        m_socket->skip(m_socket->bytesAvailable());
        QTimer::singleShot(kLingerMs, this, [this] { m_socket->abort(); });
    }

    QTcpSocket *m_socket;
    GatedTcpServer::BodyCap m_bodyCap;
    QByteArray m_head;
    QByteArray m_method;
    QByteArray m_path;
    qint64 m_bodyLeft = 0;
    qint64 m_seenUnread = 0;
    bool m_refused = false;
};
} // namespace

GatedTcpServer::GatedTcpServer(BodyCap bodyCap, QObject *parent) : QTcpServer(parent), m_bodyCap(std::move(bodyCap)) {}

void GatedTcpServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    auto *gate = new RequestGate(socket, m_bodyCap);
    // Connected first, so it sees each chunk before QHttpServer's reader does.
    connect(socket, &QIODevice::readyRead, gate, &RequestGate::beforeServer);
    // QHttpServer connects its reader while the connection is handed over, so this one runs after it.
    addPendingConnection(socket);
    connect(socket, &QIODevice::readyRead, gate, &RequestGate::afterServer);
}
