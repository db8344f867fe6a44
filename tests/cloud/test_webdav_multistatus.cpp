/*
 * Feeds canned PROPFIND bodies, HTTP dates, Retry-After values and error bodies to the WebDAV
 * parser and error helpers, and compares what comes back with fixed results. The slots ending in
 * _data supply rows to the slot of the same name, which runs once per row. Nothing here opens a
 * connection: the bodies come from the samples header or are written inline, and the current time
 * is passed in as a number.
 */
#include "app_proxy/impl/cloud/multistatus_parser.h"
#include "app_proxy/impl/cloud/webdav_error.h"
#include "cloud/webdav_samples.h"

#include <QTest>

// The 207 reader on the answers real servers give, and on answers that must never read as a listing.
class TestWebDavMultiStatus : public QObject {
    Q_OBJECT

private slots:
    void readsServerAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("expected"); // "path|collection|length|lastModified(ISO)"

        // The folder has no getcontentlength, so its length is -1, and its trailing slash stays in
        // the path. For the archive the date must be 21:07:59 from getlastmodified, not 21:07:58
        // from creationdate.
        QTest::newRow("apache: D: prefix, folder first") << QByteArray(kApacheListing) << QStringList{QStringLiteral("/digest/dayLume/|1|-1|2024-03-05T21:07:00Z"),
                                   QStringLiteral("/digest/dayLume/2024-03-05-21-07-backup.zip|0|1234|2024-03-05T21:07:59Z")};

        QTest::newRow("nginx: encoded href, no etag, other prefix") << QByteArray(
            kNginxListing)
            << QStringList{QStringLiteral("/dav/dayLume/日记 1.zip|0|7|2024-03-06T01:02:03Z")};

        // The length 999 belongs to the propstat with status 404, so the expected length stays -1.
        // Scheme and host are dropped from the href and %20 becomes a space.
        QTest::newRow("absolute href, default namespace, 404 propstat ignored") << QByteArray(
            kAbsoluteHref) << QStringList{QStringLiteral("/dav/a b/|1|-1|")};

        // The size 5 is in a foreign namespace, so it must not count as the length, and
        // "yesterday" leaves the date field empty.
        QTest::newRow("unknown properties and elements skipped, odd date left out") << QByteArray(
            kUnknownProps)
            << QStringList{QStringLiteral("/f.zip|0|-1|")};

        // An empty listing is a success with no resources, unlike the refused bodies further down.
        QTest::newRow("empty multistatus") << QByteArray(kEmptyMultiStatus)
                                           << QStringList{};
    }

    // Flattens each resource into one string, so a single comparison covers count, order and
    // fields. An invalid date becomes an empty last field.
    void readsServerAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, expected);
        const MultiStatus parsed = parseMultiStatus(body);
        QVERIFY2(parsed.ok, qPrintable(parsed.error));
        QStringList got;
        for (const DavResource &r : parsed.resources)
            got << QStringLiteral("%1|%2|%3|%4")
                       .arg(r.path)
                       .arg(int(r.isCollection))
                       .arg(r.contentLength)
                       .arg(r.lastModified.isValid() ? r.lastModified.toUTC().toString(Qt::ISODate) : QString());
        QCOMPARE(got, expected);
    }

    void creationDateIsRead()
    {
        const MultiStatus parsed = parseMultiStatus(
            kCreationDate);
        QVERIFY(parsed.ok);
        QCOMPARE(parsed.resources.first().created.toMSecsSinceEpoch(), 1709672878000LL);
    }

    void refusesWhatIsNotAListing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("html login page") << QByteArray("<!DOCTYPE html><html><body>Please sign in</body></html>");
        QTest::newRow("plain text") << QByteArray("Service Unavailable");
        // The explicit size matters: the first byte is NUL, so without it the array would be empty
        // and repeat the first row.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe<\x01", 5);
        QTest::newRow("multistatus without DAV: namespace") << QByteArray("<multistatus><response/></multistatus>");
        // One response is already complete before the cut. It must still be dropped, since a
        // partial listing would look like a folder with fewer files.
        QTest::newRow("truncated after a complete response") << QByteArray(
            kTruncated);
        QTest::newRow("unclosed root") << QByteArray(kUnclosedRoot);
        QTest::newRow("mismatched tags") << QByteArray(kMismatchedTags);
        QTest::newRow("trailing garbage") << QByteArray(kTrailingGarbage);
    }

    void refusesWhatIsNotAListing()
    {
        QFETCH(QByteArray, body);
        const MultiStatus parsed = parseMultiStatus(body);
        QVERIFY(!parsed.ok);
        QVERIFY(!parsed.error.isEmpty());
        QVERIFY(parsed.resources.isEmpty());
    }

    void httpDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("rfc1123") << QStringLiteral("Tue, 05 Mar 2024 21:07:00 GMT") << 1709672820000LL;
        QTest::newRow("rfc850") << QStringLiteral("Tuesday, 05-Mar-24 21:07:00 GMT") << 1709672820000LL;
        // This form names no time zone; it has to be read as UTC to give the same instant as the
        // two rows above.
        QTest::newRow("asctime") << QStringLiteral("Tue Mar  5 21:07:00 2024") << 1709672820000LL;
        QTest::newRow("garbage") << QStringLiteral("soon") << qint64(-1);
    }

    void httpDates()
    {
        QFETCH(QString, text);
        QFETCH(qint64, ms);
        const QDateTime t = parseHttpDate(text);
        QCOMPARE(t.isValid() ? t.toMSecsSinceEpoch() : -1, ms);
    }

    void retryAfter_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("absent") << QByteArray() << qint64(-1);
        QTest::newRow("seconds") << QByteArray("7") << qint64(7000);
        QTest::newRow("date ahead") << QByteArray("Tue, 05 Mar 2024 21:07:10 GMT") << qint64(10000);
        QTest::newRow("date past") << QByteArray("Tue, 05 Mar 2024 21:06:00 GMT") << qint64(0);
        QTest::newRow("nonsense") << QByteArray("later") << qint64(-1);
    }

    void retryAfter()
    {
        QFETCH(QByteArray, header);
        QFETCH(qint64, ms);
        // The second argument stands for now, 21:07:00. A date at 21:07:10 gives 10000 ms, one at
        // 21:06:00 gives 0 rather than -60000, and -1 means there is no usable value.
        QCOMPARE(webdav_error::retryAfterMs(header, 1709672820000LL), ms);
    }

    void serverMessageIsPreferred()
    {
        const QByteArray body = kSabreError;
        QCOMPARE(webdav_error::serverMessage(body), QStringLiteral("Quota exceeded"));
        QVERIFY(webdav_error::statusText(507, webdav_error::serverMessage(body)).contains(QLatin1String("Quota exceeded")));
        // A body that is not a DAV error yields an empty message, so page markup does not reach
        // the user as the server's words.
        QCOMPARE(webdav_error::serverMessage("<html><body>Oops</body></html>"), QString());
    }
};

QTEST_GUILESS_MAIN(TestWebDavMultiStatus)
#include "test_webdav_multistatus.moc"
