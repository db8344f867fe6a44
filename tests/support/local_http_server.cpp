#include "support/local_http_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace {

QString routeKey(const QByteArray &method, const QString &path)
{
    return QString::fromLatin1(method.toUpper()) + QLatin1Char(' ') + path;
}

// Parses "METHOD target HTTP/1.x" and the header lines; false when malformed.
bool parseHead(const QByteArray &head, LocalHttpServer::Request &request, qint64 &contentLength)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() != 3 || !first[2].startsWith("HTTP/1."))
        return false;
    request.method = first[0];
    request.target = first[1];
    const qsizetype q = request.target.indexOf('?');
    request.path = QUrl::fromPercentEncoding(request.target.left(q < 0 ? request.target.size() : q));
    request.query = q < 0 ? QString() : QUrl::fromPercentEncoding(request.target.mid(q + 1));
    contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return false;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            contentLength = value.toLongLong(&ok);
            if (!ok || contentLength < 0)
                return false;
        }
    }
    return true;
}

} // namespace

QByteArray LocalHttpServer::Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

LocalHttpServer::LocalHttpServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &LocalHttpServer::onConnection);
    m_server->listen(QHostAddress::LocalHost, 0);
}

LocalHttpServer::~LocalHttpServer() = default;

bool LocalHttpServer::isListening() const { return m_server->isListening(); }

quint16 LocalHttpServer::port() const { return m_server->serverPort(); }

QString LocalHttpServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

QUrl LocalHttpServer::url(const QString &path) const { return QUrl(baseUrl() + path); }

void LocalHttpServer::route(const QByteArray &method, const QString &path, Response response, int failFirst,
                            int failStatus)
{
    auto remainingFailures = std::make_shared<int>(failFirst);
    route(method, path, [response, remainingFailures, failStatus](const Request &) {
        if (*remainingFailures > 0) {
            --*remainingFailures;
            return Response{failStatus, {}, {}};
        }
        return response;
    });
}

void LocalHttpServer::route(const QByteArray &method, const QString &path, Handler handler)
{
    m_routes.insert(routeKey(method, path), std::move(handler));
}

int LocalHttpServer::requestCount(const QString &path) const
{
    return int(std::count_if(m_requests.cbegin(), m_requests.cend(), [&](const Request &r) { return r.path == path; }));
}

void LocalHttpServer::onConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void LocalHttpServer::onReadable(QTcpSocket *socket)
{
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end())
        return; // already answered
    QByteArray &buffer = *it;
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request request;
    qint64 contentLength = 0;
    const bool wellFormed = parseHead(buffer.left(headEnd), request, contentLength);
    if (wellFormed && buffer.size() - (headEnd + 4) < contentLength)
        return; // body still arriving
    if (wellFormed)
        request.body = buffer.mid(headEnd + 4, contentLength);
    m_buffers.erase(it);
    respond(socket, request, wellFormed);
}

void LocalHttpServer::respond(QTcpSocket *socket, const Request &request, bool wellFormed)
{
    m_requests.append(request);
    emit requestReceived(request);
    Response response{400, {}, {}};
    if (wellFormed) {
        const auto route = m_routes.constFind(routeKey(request.method, request.path));
        response = route == m_routes.constEnd() ? Response{404, {}, {}} : (*route)(request);
    }
    write(socket, request.method, response);
    socket->disconnectFromHost();
}

void LocalHttpServer::write(QTcpSocket *socket, const QByteArray &method, const Response &response)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    bool hasLength = false;
    for (const auto &[name, value] : response.headers) {
        hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
        out += name + ": " + value + "\r\n";
    }
    if (!hasLength)
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    if (method.compare("HEAD", Qt::CaseInsensitive) != 0)
        out += response.body;
    socket->write(out);
}

QByteArray LocalHttpServer::reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 207: return "Multi-Status";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}
