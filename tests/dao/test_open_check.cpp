// How much of the note database is checked at open: the whole file after a process died with
// the diary open (its files copied while it is open are exactly what a kill leaves on disk),
// only the header and schema after a clean close, and damage is found in both cases where the
// check reaches.
#include "dao/app_db.h"
#include "dao/database/db_worker.h"
#include "dao/database/open_marker.h"
#include "dao/note_dao.h"
#include "support/fake_platform.h"
#include "support/fixture_files.h"
#include "support/log_capture.h"
#include "utils/app_error.h"
#include "utils/await.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

namespace {
constexpr int kPageSize = 4096;

void fillDiary()
{
    for (int i = 0; i < 200; ++i) {
        Note n{Note::Blank{}};
        n.id = n.time = 1700000000000 + i;
        n.content = QString(1500, QChar(u'字'));
        awaitFuture(AppDB::instance().noteDao().insert(n));
    }
}

// Every committed page in the file itself, so damage written into the file is what a read sees.
void checkpoint()
{
    awaitFuture(AppDB::instance().worker().run([](QSqlDatabase &db) {
        QSqlQuery q(db);
        DbWorker::check(q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")), q, "checkpoint");
    }));
}

// A page of the note table well inside the file, overwritten: the header and schema still read.
void damageMiddlePage(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 pages = file.size() / kPageSize;
    QVERIFY(pages > 20);
    QVERIFY(file.seek((pages / 2) * kPageSize));
    QCOMPARE(file.write(QByteArray(kPageSize, '\xff')), qint64(kPageSize));
}
} // namespace

class TestOpenCheck : public QObject {
    Q_OBJECT
    QString dir() const { return Platform::instance().documentsDir(); }
    QString original() const { return dir() + QStringLiteral("/a/note.db"); }
    QString reopened() const { return dir() + QStringLiteral("/b/note.db"); }

private slots:
    void init()
    {
        FakePlatform::install();
        QVERIFY(QDir().mkpath(dir() + QStringLiteral("/a")));
        QVERIFY(QDir().mkpath(dir() + QStringLiteral("/b")));
    }
    void cleanup() { AppDB::instance().close(); }

    void wholeFileIsCheckedOnlyAfterAnUncleanClose_data()
    {
        QTest::addColumn<bool>("closedCleanly");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("wholeCheck");
        QTest::addColumn<bool>("damagedFound");
        QTest::newRow("closed cleanly") << true << "none" << false << false;
        QTest::newRow("closed cleanly, cut short") << true << "cut" << false << true;
        QTest::newRow("left open") << false << "none" << true << false;
        QTest::newRow("left open, damaged page") << false << "page" << true << true;
        QTest::newRow("left open, cut short") << false << "cut" << true << true;
    }
    void wholeFileIsCheckedOnlyAfterAnUncleanClose()
    {
        QFETCH(bool, closedCleanly);
        QFETCH(QString, damage);
        QFETCH(bool, wholeCheck);
        QFETCH(bool, damagedFound);

        awaitFuture(AppDB::instance().openFile(original()));
        fillDiary();
        checkpoint();
        if (closedCleanly) {
            QVERIFY(AppDB::instance().shutdown(30000));
            QVERIFY(!QFile::exists(OpenMarker::pathFor(original())));
            QVERIFY(!QFile::exists(original() + QStringLiteral("-wal")));
        } else {
            QVERIFY(QFile::exists(OpenMarker::pathFor(original())));
        }
        for (const QString suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-open")})
            if (QFile::exists(original() + suffix))
                QVERIFY(QFile::copy(original() + suffix, reopened() + suffix));
        AppDB::instance().close();

        if (damage == QLatin1String("page")) {
            damageMiddlePage(reopened());
        } else if (damage == QLatin1String("cut")) {
            const QByteArray bytes = readFile(reopened());
            writeFile(reopened(), bytes.left(bytes.size() / 3));
        }
        const QByteArray before = readFile(reopened());

        LogCapture log(QStringLiteral("tavelle.db.debug=true"));
        Fault fault = Fault::None;
        try {
            awaitFuture(AppDB::instance().openFile(reopened()));
        } catch (...) {
            fault = errorFault(std::current_exception());
        }
        QCOMPARE(log.contains(QStringLiteral("integrity check = whole file")), wholeCheck);
        QCOMPARE(log.contains(QStringLiteral("integrity check = header and schema")), !wholeCheck);
        QCOMPARE(fault, damagedFound ? Fault::Damaged : Fault::None);
        if (damagedFound) {
            // Nothing written into a damaged file, and the next open checks it whole again.
            AppDB::instance().close();
            QCOMPARE(readFile(reopened()), before);
            QCOMPARE(OpenMarker::leftOpen(reopened()), !closedCleanly);
            return;
        }
        QCOMPARE(awaitFuture(AppDB::instance().noteDao().getByTimeDesc()).size(), 200);
        // A clean close now clears what the crash left.
        QVERIFY(AppDB::instance().shutdown(30000));
        QVERIFY(!OpenMarker::leftOpen(reopened()));
    }
};

QTEST_MAIN(TestOpenCheck)
#include "test_open_check.moc"
