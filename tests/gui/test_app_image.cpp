/*
 * Exercises a picture cache that loads local files and URLs in the background, and the widget that
 * draws what it delivers. init() and cleanup() give each test and data row its own cache and a
 * local HTTP server whose canned answers and request counts stand in for the network. Tests write
 * or route a PNG made in memory, start a load, then let the event loop run until a signal or the
 * view's state shows the outcome. The temporary directory outlives the single tests, so files stay
 * there from one to the next. Only the tests that go through AppImage use the shared cache instead
 * of the fixture's own.
 */
#include "gui/app_image.h"
#include "gui/picture_cache.h"
#include "support/local_http_server.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

QImage solid(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Left half red, right half blue: shows which part of a cropped picture is drawn.
QImage halves(QSize size)
{
    // The painter is a temporary that ends with its statement, so the painting is complete before
    // the image is returned. For 40x20 the blue covers x 20 to 39.
    QImage image = solid(size, Qt::red);
    QPainter(&image).fillRect(QRect(size.width() / 2, 0, size.width() / 2, size.height()), Qt::blue);
    return image;
}

// Encodes in memory, so the same bytes can be written to a file or served as a response body.
// QBuffer writes straight into the array.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Truncates an existing file, which the replacement tests rely on. The file is closed when f goes
// out of scope, so its content is on disk for the cache once the call returns.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

LocalHttpServer::Response ok(const QByteArray &body)
{
    return {200, {{"Content-Type", "image/png"}}, body};
}

// The colour drawn at a point of a widget, as the user would see it.
QColor colourAt(QWidget &w, QPoint p) { return w.grab().toImage().pixelColor(p); }

} // namespace

// The views in these tests are given a raw pointer to the fixture's cache. They are locals or
// children of locals, so they are gone before cleanup() destroys that cache.
class TestAppImage : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<PictureCache> cache;
    std::unique_ptr<LocalHttpServer> server;

    // Returns the full path, or an empty string if the file could not be written. The directory is
    // shared by the whole run, so a name used twice overwrites the earlier file.
    QString file(const QString &name, const QImage &image)
    {
        const QString path = dir.filePath(name);
        return writeFile(path, png(image)) ? path : QString();
    }
    // Needs a live server, so a test that stops the server has to build its address first.
    QString url(const QString &path) const { return server->baseUrl() + path; }

private slots:
    // Runs before every test function and every data row, so remembered failures, byte limits and
    // request counts never carry over between them.
    void init()
    {
        cache = std::make_unique<PictureCache>();
        server = std::make_unique<LocalHttpServer>();
        QVERIFY(server->isListening());
    }
    void cleanup()
    {
        // The cache goes first, so no download of its own is still running when the server
        // disappears. A test may already have reset the server; resetting it again does nothing.
        cache.reset();
        server.reset();
    }

    // ---- the loader and its memory cache ----

    void localFileLoadsIntoTheCache()
    {
        const QString path = file("red.png", solid({8, 6}, Qt::red));
        QVERIFY(cache->cached(path).isNull());
        // The spy is connected before the request, so the signal cannot be missed. QTRY_COMPARE
        // then runs the event loop until the count matches or the wait times out.
        QSignalSpy loaded(cache.get(), &PictureCache::loaded);
        cache->request(path);
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(loaded[0][0].toString(), path);
        const QImage image = cache->cached(path);
        QCOMPARE(image.size(), QSize(8, 6));
        QCOMPARE(image.pixelColor(1, 1), QColor(Qt::red));
    }

    void missingOrBrokenLocalFileFails_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not a picture") << QByteArray("just text");
    }
    void missingOrBrokenLocalFileFails()
    {
        QFETCH(QByteArray, content);
        const QString path = dir.filePath("broken.png");
        // The directory keeps files between rows, so the "missing" case removes any leftover
        // before it asks.
        QFile::remove(path);
        if (!content.isEmpty())
            QVERIFY(writeFile(path, content));
        QSignalSpy failed(cache.get(), &PictureCache::failed);
        cache->request(path);
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(cache->cached(path).isNull());
        QVERIFY(cache->hasFailed(path));
    }

    void fileThatAppearsAfterAFailureLoads()
    {
        const QString path = dir.filePath("later.png");
        QSignalSpy failed(cache.get(), &PictureCache::failed);
        cache->request(path);
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(writeFile(path, png(solid({4, 4}, Qt::green))));
        // A local failure stops counting once the file exists, without a call to forgetFailure().
        // A failed download, by contrast, stays failed until it is forgotten.
        QVERIFY(!cache->hasFailed(path));
        QSignalSpy loaded(cache.get(), &PictureCache::loaded);
        cache->request(path);
        QTRY_COMPARE(loaded.count(), 1);
    }

    // Copying a second picture of the same name into the picture folder replaces the first:
    // every note that shows that name must then show the second one.
    void replacedFileIsLoadedAgain()
    {
        const QString path = file("same.png", solid({4, 4}, Qt::red));
        QSignalSpy loaded(cache.get(), &PictureCache::loaded);
        cache->request(path);
        QTRY_COMPARE(loaded.count(), 1);
        QVERIFY(writeFile(path, png(solid({9, 5}, Qt::blue))));
        // Nothing has been requested since the rewrite, so cached() itself must stop returning the
        // old picture. The two pictures differ in dimensions as well as colour.
        QVERIFY(cache->cached(path).isNull());
        cache->request(path);
        QTRY_COMPARE(loaded.count(), 2);
        QCOMPARE(cache->cached(path).pixelColor(0, 0), QColor(Qt::blue));
    }

    // The picture is scaled by the larger of the two ratios, so both sides reach the asked size.
    // 400x200 for 100x100 has ratios 0.25 and 0.5; 0.5 gives 200x100. For 30x20 the larger ratio
    // would be 5, but enlarging is ruled out and the size stays as it is.
    void preScalesToCoverTheAskedSize_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("maxSize");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("wide picture covers a square") << QSize(400, 200) << QSize(100, 100) << QSize(200, 100);
        QTest::newRow("tall picture covers a square") << QSize(100, 300) << QSize(50, 50) << QSize(50, 150);
        QTest::newRow("small picture is never enlarged") << QSize(30, 20) << QSize(100, 100) << QSize(30, 20);
        QTest::newRow("no size asked keeps the original") << QSize(300, 200) << QSize() << QSize(300, 200);
    }
    void preScalesToCoverTheAskedSize()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, maxSize);
        QFETCH(QSize, expected);
        const QString path = file("scaled.png", solid(source, Qt::red));
        QSignalSpy loaded(cache.get(), &PictureCache::loaded);
        cache->request(path, maxSize);
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(cache->cached(path, maxSize).size(), expected);
        // Asks for a size other than the one loaded: 1x1 when the load had no size, otherwise no
        // size. A null image shows that the size is part of the cache key.
        QVERIFY(cache->cached(path, maxSize == QSize() ? QSize(1, 1) : QSize()).isNull()); // sizes are kept apart
    }

    void memoryIsBoundedByBytes()
    {
        const QImage big = solid({100, 100}, Qt::red); // 40,000 bytes decoded
        // One picture fits in 60,000 bytes but two need 80,000, so storing b has to push out a,
        // the older one.
        cache->setMaxBytes(60000);
        const QString a = file("a.png", big);
        const QString b = file("b.png", big);
        QSignalSpy loaded(cache.get(), &PictureCache::loaded);
        cache->request(a);
        QTRY_COMPARE(loaded.count(), 1);
        cache->request(b);
        QTRY_COMPARE(loaded.count(), 2);
        QVERIFY(cache->cached(a).isNull());
        QVERIFY(!cache->cached(b).isNull());
    }

    void pictureLargerThanTheWholeCacheIsStillDelivered()
    {
        // The decoded picture takes 50 x 50 x 4 = 10,000 bytes, far above the limit of 100. The
        // view must therefore keep the image it is handed, as it cannot fetch it from the cache
        // afterwards.
        cache->setMaxBytes(100);
        const QString path = file("huge.png", solid({50, 50}, Qt::red));
        PictureView view(path, QString(), nullptr, cache.get());
        QTRY_VERIFY(!view.isLoading());
        QVERIFY(view.hasPicture());
        // The view loads with kMaxPictureSize, so the lookup must use it too. With another size
        // the result would be null whatever the cache held.
        QVERIFY(cache->cached(path, PictureView::kMaxPictureSize).isNull());
    }

    void parallelRequestsShareOneDownload()
    {
        server->route("GET", "/p.png", ok(png(solid({4, 4}, Qt::red))));
        QSignalSpy loaded(cache.get(), &PictureCache::loaded);
        cache->request(url("/p.png"));
        cache->request(url("/p.png"));
        QTRY_COMPARE(loaded.count(), 1);
        cache->request(url("/p.png")); // answered from memory
        server->route("GET", "/other.png", ok(png(solid({4, 4}, Qt::blue))));
        // A second picture gives a stray repeat of the first time to show up. If the second signal
        // is for other.png, the request answered from memory emitted none.
        cache->request(url("/other.png"));
        QTRY_COMPARE(loaded.count(), 2);
        QCOMPARE(loaded[1][0].toString(), url("/other.png"));
        QCOMPARE(server->requestCount("/p.png"), 1);
    }

    void failedDownloadIsNotRepeatedUntilForgotten()
    {
        server->route("GET", "/gone.png", LocalHttpServer::Response{404, {}, "no"});
        QSignalSpy failed(cache.get(), &PictureCache::failed);
        cache->request(url("/gone.png"));
        QTRY_COMPARE(failed.count(), 1);
        const int attempts = server->requestCount("/gone.png");
        // The first attempt plus the retries all reach the server before failed is emitted, and it
        // is emitted once for the whole series.
        QCOMPARE(attempts, 1 + PictureCache::kRetries);
        cache->request(url("/gone.png")); // a repainting list asks again: nothing is fetched
        QVERIFY(cache->hasFailed(url("/gone.png")));
        cache->forgetFailure(url("/gone.png"));
        // Routing the path again replaces the 404 answer, while the request count runs on. That is
        // why one more successful fetch is expected as attempts + 1.
        server->route("GET", "/gone.png", ok(png(solid({4, 4}, Qt::red))));
        QSignalSpy loaded(cache.get(), &PictureCache::loaded);
        cache->request(url("/gone.png"));
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(server->requestCount("/gone.png"), attempts + 1);
        QCOMPARE(failed.count(), 1);
    }

    void unreachableServerFailsAfterRetries()
    {
        const QString address = url("/x.png");
        server.reset(); // nobody listens on that port any more
        QSignalSpy failed(cache.get(), &PictureCache::failed);
        cache->request(address);
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(cache->cached(address).isNull());
    }

    // ---- the picture view ----

    void viewShowsDownloadOutcome_data()
    {
        QTest::addColumn<int>("failFirst");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("requests");
        const QByteArray picture = png(solid({6, 6}, Qt::red));
        // The number of requests when every attempt fails. A 404 and an empty body are retried
        // like a server error, but a non-empty body that does not decode is final after one
        // request.
        const int all = 1 + PictureCache::kRetries;
        QTest::newRow("200 shows") << 0 << 200 << picture << true << 1;
        QTest::newRow("500 twice, then 200 shows") << 2 << 200 << picture << true << 3;
        QTest::newRow("failing every attempt stays empty") << all << 200 << picture << false << all;
        QTest::newRow("always 404 stays empty") << 0 << 404 << QByteArray("not here") << false << all;
        QTest::newRow("200 with an empty body stays empty") << 0 << 200 << QByteArray() << false << all;
        QTest::newRow("200 with no picture in it stays empty") << 0 << 200 << QByteArray("<html/>") << false << 1;
    }
    void viewShowsDownloadOutcome()
    {
        QFETCH(int, failFirst);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, shown);
        QFETCH(int, requests);
        // The last two arguments make the first failFirst requests answer 500 before the real
        // response is served. With 2, the third request gets the picture.
        server->route("GET", "/avatar.png", LocalHttpServer::Response{status, {}, body}, failFirst, 500);

        PictureView view(url("/avatar.png"), QString(), nullptr, cache.get());
        // The spy can only be attached after the constructor has started the load. That is early
        // enough because a download finishes through the event loop, which has not run yet; the
        // isLoading() check confirms it.
        QSignalSpy finished(&view, &PictureView::loadFinished);
        QVERIFY(view.isLoading());
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished[0][0].toBool(), shown);
        QCOMPARE(view.hasPicture(), shown);
        QCOMPARE(server->requestCount("/avatar.png"), requests);
        for (const LocalHttpServer::Request &r : server->requests())
            QCOMPARE(r.method, QByteArray("GET"));
    }

    void newViewRetriesAPictureThatFailedBefore()
    {
        // The 503 answers are just enough to use up all attempts of the first view. The second can
        // only succeed if creating a view clears the remembered failure, since a plain request()
        // would not fetch again.
        server->route("GET", "/a.png", ok(png(solid({4, 4}, Qt::red))), 1 + PictureCache::kRetries, 503);
        PictureView first(url("/a.png"), QString(), nullptr, cache.get());
        QTRY_VERIFY(!first.isLoading());
        QVERIFY(!first.hasPicture());
        PictureView second(url("/a.png"), QString(), nullptr, cache.get());
        QTRY_VERIFY(second.hasPicture());
    }

    void viewDrawsThePictureScaledToItsSize_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QPoint>("probe");
        QTest::addColumn<QColor>("colour");
        // A 40x20 red|blue picture in a 20x20 view.
        QTest::newRow("cover: left of centre is red") << int(Qt::KeepAspectRatioByExpanding) << QPoint(7, 2)
                                                      << QColor(Qt::red);
        // Covering needs a scale of max(20/40, 20/20) = 1, so the centred view shows source
        // columns 10 to 29 and the colours meet at view x 10. Probe x 7 is source column 17, red;
        // x 13 is column 23, blue. The probes at y 2 and 18 would miss the picture in fit mode.
        QTest::newRow("cover: right of centre is blue") << int(Qt::KeepAspectRatioByExpanding) << QPoint(13, 18)
                                                        << QColor(Qt::blue);
        // Fitting scales by 0.5 to 20x10, centred in rows 5 to 14. Probe x 1 comes from about
        // source column 2, red, and x 18 from about column 36, blue.
        QTest::newRow("fit: left edge is red") << int(Qt::KeepAspectRatio) << QPoint(1, 10) << QColor(Qt::red);
        QTest::newRow("fit: right edge is blue") << int(Qt::KeepAspectRatio) << QPoint(18, 10) << QColor(Qt::blue);
    }
    void viewDrawsThePictureScaledToItsSize()
    {
        QFETCH(int, mode);
        QFETCH(QPoint, probe);
        QFETCH(QColor, colour);
        const QString path = file("halves.png", halves({40, 20}));
        PictureView view(path, QString(), nullptr, cache.get());
        view.setAspectRatioMode(Qt::AspectRatioMode(mode));
        view.resize(20, 20);
        QTRY_VERIFY(view.hasPicture());
        QCOMPARE(colourAt(view, probe), colour);
    }

    void fitLeavesTheRestOfTheViewUnpainted()
    {
        const QString path = file("halves.png", halves({40, 20}));
        QWidget host;
        host.setAutoFillBackground(true);
        QPalette p = host.palette();
        // Green does not occur in the picture, so a green pixel proves that the view painted
        // nothing there.
        p.setColor(QPalette::Window, Qt::green);
        host.setPalette(p);
        PictureView *view = new PictureView(path, QString(), &host, cache.get());
        view->setAspectRatioMode(Qt::KeepAspectRatio);
        host.resize(20, 20);
        view->resize(20, 20);
        QTRY_VERIFY(view->hasPicture());
        // The fitted picture fills rows 5 to 14: row 1 lies above it and shows the host, while (5,
        // 10) is inside its red left half.
        QCOMPARE(colourAt(host, {10, 1}), QColor(Qt::green));
        QCOMPARE(colourAt(host, {5, 10}), QColor(Qt::red));
    }

    void viewFromMemoryNeedsNoLoad()
    {
        const QString path = file("again.png", solid({4, 4}, Qt::red));
        {
            PictureView first(path, QString(), nullptr, cache.get());
            QTRY_VERIFY(first.hasPicture());
        }
        PictureView second(path, QString(), nullptr, cache.get());
        // The event loop has not run since the constructor, so the picture must have been taken
        // from the cache directly.
        QVERIFY(!second.isLoading());
        QVERIFY(second.hasPicture());
    }

    void viewClosedWhileLoadingIsNotCalled()
    {
        // Two failing answers first keep the download going well after the view is destroyed. The
        // load belongs to the cache, so it still completes and is stored.
        server->route("GET", "/slow.png", ok(png(solid({4, 4}, Qt::red))), 2, 500);
        QSignalSpy loaded(cache.get(), &PictureCache::loaded);
        {
            PictureView gone(url("/slow.png"), QString(), nullptr, cache.get());
        }
        QTRY_COMPARE(loaded.count(), 1);
        QVERIFY(!cache->cached(url("/slow.png"), PictureView::kMaxPictureSize).isNull());
    }

    void emptyPathShowsTheFallbackResource_data()
    {
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<bool>("shown");
        QTest::newRow("empty avatar, empty fallback: nothing") << "" << false;
        QTest::newRow("missing resource: nothing") << "assets/images/no_such_picture.png" << false;
        QTest::newRow("category cover") << "assets/images/category_cover.png" << true;
        QTest::newRow("resource named with its prefix") << ":/assets/images/category_cover.png" << true;
    }
    void emptyPathShowsTheFallbackResource()
    {
        QFETCH(QString, fallback);
        QFETCH(bool, shown);
        // Without a parent the caller owns the returned view, hence the unique_ptr. A fallback
        // resource is loaded at once, and path() stays empty instead of naming the fallback.
        std::unique_ptr<PictureView> view(AppImage::loadImage(QString(), fallback));
        QVERIFY(!view->isLoading());
        QCOMPARE(view->hasPicture(), shown);
        QCOMPARE(view->path(), QString());
    }

    void loadImageUsesTheSharedCache()
    {
        // The shared cache is not recreated by init(), so this file name is used by no other test.
        const QString path = file("shared.png", solid({4, 4}, Qt::red));
        QWidget parent;
        PictureView *view = AppImage::loadImage(path, "", &parent);
        QCOMPARE(view->parentWidget(), &parent);
        QTRY_VERIFY(view->hasPicture());
        QVERIFY(!AppImage::cache().cached(path, PictureView::kMaxPictureSize).isNull());
    }
};

QTEST_MAIN(TestAppImage)
#include "test_app_image.moc"
