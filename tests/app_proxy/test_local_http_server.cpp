/*
 * Tests LocalHttpServer, an HTTP server on the loopback address that answers the routes a test
 * registers. Real requests go through Qt's network client by way of the send helper, and the tests
 * then check the answer, what the server recorded, or both. One test writes raw bytes to a socket
 * instead, to deliver a request line the client wouldn't produce.
 */
#include "support/local_http_server.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <memory>

namespace {

// A request that gets no answer within 10 seconds leaves status at 0, which matches no expected
// code.
struct Answer {
    int status = 0;
    QByteArray body;
    QByteArray header;
};

// Sends one request through Qt's own client and waits for its answer.
Answer send(QNetworkAccessManager &nam, const QByteArray &verb, const QUrl &url, const QByteArray &body = {},
            const QByteArray &headerName = {})
{
    QNetworkRequest request(url);
    // Read back as x-probe in answersRoutesAndRecordsRequests, which shows that the header lookup
    // ignores case.
    request.setRawHeader("X-Probe", "yes");
    std::unique_ptr<QNetworkReply> reply(nam.sendCustomRequest(request, verb, body));
    QSignalSpy done(reply.get(), &QNetworkReply::finished);
    if (!done.wait(10000))
        return {};
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
            headerName.isEmpty() ? QByteArray() : reply->rawHeader(headerName)};
}

} // namespace

class TestLocalHttpServer : public QObject {
    Q_OBJECT
private slots:
    void listensOnLoopbackWithAFreePort()
    {
        // Both servers are alive at once, so a fixed port would keep one of them from listening.
        LocalHttpServer a, b;
        QVERIFY(a.isListening() && b.isListening());
        QVERIFY(a.port() != b.port());
        QVERIFY(a.baseUrl().startsWith("http://127.0.0.1:"));
    }

    void answersRoutesAndRecordsRequests()
    {
        LocalHttpServer server;
        server.route("POST", "/feedback/feedbackv1", {201, {{"X-Answer", "42"}}, "{\"code\":0}"});
        QNetworkAccessManager nam;
        const Answer a = send(nam, "POST", server.url("/feedback/feedbackv1?x=1"), "hello body", "X-Answer");
        QCOMPARE(a.status, 201);
        QCOMPARE(a.body, QByteArray("{\"code\":0}"));
        QCOMPARE(a.header, QByteArray("42"));
        QCOMPARE(server.requests().size(), 1);
        const LocalHttpServer::Request r = server.requests().first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QString("/feedback/feedbackv1"));
        QCOMPARE(r.query, QString("x=1"));
        QCOMPARE(r.body, QByteArray("hello body"));
        QCOMPARE(r.header("x-probe"), QByteArray("yes"));
    }

    void unknownRouteAndWrongMethodAre404()
    {
        LocalHttpServer server;
        server.route("GET", "/a", {200, {}, "a"});
        QNetworkAccessManager nam;
        QCOMPARE(send(nam, "GET", server.url("/b")).status, 404);
        QCOMPARE(send(nam, "DELETE", server.url("/a")).status, 404);
        // The single hit is the DELETE: a request is recorded under its path even when the answer
        // is 404.
        QCOMPARE(server.requestCount("/a"), 1);
        QCOMPARE(server.requestCount("/b"), 1);
    }

    void failsTheFirstRequestsWhenAsked()
    {
        LocalHttpServer server;
        // The last two arguments ask for two 503 answers before the normal one, so the third
        // request gets 200.
        server.route("GET", "/flaky", {200, {}, "fine"}, 2, 503);
        QNetworkAccessManager nam;
        QCOMPARE(send(nam, "GET", server.url("/flaky")).status, 503);
        QCOMPARE(send(nam, "GET", server.url("/flaky")).status, 503);
        const Answer third = send(nam, "GET", server.url("/flaky"));
        QCOMPARE(third.status, 200);
        QCOMPARE(third.body, QByteArray("fine"));
    }

    void handlerSeesTheRequestAndDecodedPath()
    {
        LocalHttpServer server;
        // The route is registered in decoded form, while the space and the non-ASCII characters
        // travel percent-encoded.
        server.route("PUT", QString::fromUtf8("/dav/日记 1.zip"), [](const LocalHttpServer::Request &r) {
            return LocalHttpServer::Response{201, {}, "got " + QByteArray::number(r.body.size())};
        });
        QNetworkAccessManager nam;
        QUrl url = server.url("/");
        url.setPath(QString::fromUtf8("/dav/日记 1.zip"));
        // Large enough that the body can arrive in several reads, which the server must join.
        const QByteArray big(200000, 'z');
        const Answer a = send(nam, "PUT", url, big);
        QCOMPARE(a.status, 201);
        QCOMPARE(a.body, QByteArray("got 200000"));
        QCOMPARE(server.requests().first().body, big);
    }

    void malformedRequestIs400()
    {
        LocalHttpServer server;
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write("NONSENSE\r\n\r\n");
        QByteArray answer;
        // The macro repeats the expression, so each try appends newly arrived bytes until the
        // blank line that ends the headers is in.
        QTRY_VERIFY((answer += socket.readAll()).contains("\r\n\r\n"));
        QVERIFY(answer.startsWith("HTTP/1.1 400 "));
        // A request that can't be parsed is still recorded.
        QCOMPARE(server.requests().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLocalHttpServer)
#include "test_local_http_server.moc"
