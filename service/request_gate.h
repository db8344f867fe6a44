#pragma once

#include <QByteArrayView>
#include <QTcpServer>
#include <functional>

// A listening socket that looks at each request's head before QHttpServer reads the request.
// QHttpServer 6.4 offers no hook before a handler, and it keeps a whole request in memory (the
// socket holds every byte until the request is complete, then the body is copied) before any
// handler runs, whatever its size. So the check sits on the connection, ahead of the server's
// reader: a body over its route's cap is answered 413, chunked bodies 411 and heads over 16 KiB
// 431, and the connection is drained and closed without the body ever being kept. What is still
// held: a request within its cap (QHttpServer keeps it about three times over), and whatever
// arrived with the refused head in one read. A client that pipelines a refused request behind
// others gets the refusal in place of their answers.
class GatedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    using BodyCap = std::function<qint64(QByteArrayView method, QByteArrayView path)>;
    static constexpr qsizetype kMaxHead = 16 * 1024;

    GatedTcpServer(BodyCap bodyCap, QObject *parent);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    BodyCap m_bodyCap;
};
