#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>

class QTcpServer;
class QTcpSocket;

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// A small real HTTP/1.1 server on 127.0.0.1 (a free port picked by the system) for tests.
// Routes answer by method and path; every request is recorded. Bodies are read by
// Content-Length; each connection is closed after its response.
class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target;  // as sent, e.g. "/a%20b?x=1"
        QString path;       // decoded path without the query, e.g. "/a b"
        QString query;      // decoded query without "?"
        HttpHeaders headers;
        QByteArray body;
        // The first header of that name (case-insensitive), empty when absent.
        QByteArray header(const QByteArray &name) const;
    };
    struct Response {
        int status = 200;
        HttpHeaders headers;
        QByteArray body;
    };
    using Handler = std::function<Response(const Request &)>;

    explicit LocalHttpServer(QObject *parent = nullptr);
    ~LocalHttpServer() override;

    bool isListening() const;
    quint16 port() const;
    // "http://127.0.0.1:<port>" followed by `path` (which should begin with "/").
    QString baseUrl() const;
    QUrl url(const QString &path) const;

    // Answers `method` `path` with `response`; the first `failFirst` such requests get
    // `failStatus` with an empty body instead. Replaces an earlier route of the same key.
    void route(const QByteArray &method, const QString &path, Response response, int failFirst = 0,
               int failStatus = 500);
    void route(const QByteArray &method, const QString &path, Handler handler);

    // Requests in arrival order, including unrouted ones (answered 404) and malformed ones (400).
    QList<Request> requests() const { return m_requests; }
    int requestCount(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    static QByteArray reasonPhrase(int status);

signals:
    void requestReceived(const LocalHttpServer::Request &request);

private:
    void onConnection();
    void onReadable(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const Request &request, bool wellFormed);
    static void write(QTcpSocket *socket, const QByteArray &method, const Response &response);

    QTcpServer *m_server = nullptr;
    QHash<QString, Handler> m_routes; // "METHOD path"
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Request> m_requests;
};
