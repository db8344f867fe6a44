/*
 * Checks that the codec gives back the bytes it was given and refuses an encoded file that was
 * altered, and that a revision's id guards its content. Files pass through one temporary folder
 * shared by the whole run: a plain file is encoded, the encoded copy decoded, and the result
 * compared with the start. The damage test alters the copy, or the kind asked for, between those
 * two steps. The revision test works in memory on one JSON line.
 */
#include "sync/sync_codec.h"
#include "sync/sync_revision.h"
#include "utils/app_error.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

class TestSyncCodec : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

    void write(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Gives an empty array for an empty file and also for one that cannot be opened.
    QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("plain");
        // 3 * 1048576 + 17 = 3145745 bytes: an odd length, so the last piece is a partial one for
        // any even piece size.
        QByteArray big(3 * 1024 * 1024 + 17, Qt::Uninitialized);
        for (char &c : big)
            c = char(QRandomGenerator::global()->bounded(256));
        QTest::newRow("batch text") << int(SyncCodec::Kind::Batch) << QByteArray("{\"a\":1}\n").repeated(50000);
        QTest::newRow("batch empty") << int(SyncCodec::Kind::Batch) << QByteArray();
        QTest::newRow("picture, several pieces") << int(SyncCodec::Kind::Asset) << big;
    }
    void roundTrip()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, plain);
        write(path("plain"), plain);
        const QString hash = SyncCodec::encodeFile(path("plain"), path("enc"), SyncCodec::Kind(kind));
        // The hash returned is that of the plain file, not of the encoded one, and decoding must
        // return the same.
        QCOMPARE(hash, SyncCodec::hashFile(path("plain")));
        QCOMPARE(SyncCodec::decodeFile(path("enc"), path("back"), SyncCodec::Kind(kind)), hash);
        QCOMPARE(read(path("back")), plain);
    }

    // A cut, changed or foreign object is refused and leaves no output behind.
    void damageRefused_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("cut") << "cut";
        QTest::newRow("one byte changed") << "flip";
        QTest::newRow("bytes appended") << "append";
        QTest::newRow("wrong kind") << "kind";
        QTest::newRow("not ours") << "foreign";
    }
    void damageRefused()
    {
        QFETCH(QString, damage);
        write(path("plain"), QByteArray("line of a diary\n").repeated(4000));
        SyncCodec::encodeFile(path("plain"), path("enc"), SyncCodec::Kind::Batch);
        QByteArray bytes = read(path("enc"));
        SyncCodec::Kind kind = SyncCodec::Kind::Batch;
        // The first three cases alter the encoded bytes: a third is cut off, one bit of the middle
        // byte flips, or one byte is added. The "kind" case leaves the bytes whole and asks for
        // the wrong kind.
        if (damage == "cut")
            bytes.chop(bytes.size() / 3);
        else if (damage == "flip")
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x10);
        else if (damage == "append")
            bytes += "x";
        else if (damage == "kind")
            kind = SyncCodec::Kind::Asset;
        else
            bytes = "<html>not found</html>";
        write(path("enc"), bytes);
        // The folder outlives a single row, so an output left by an earlier test would fail the
        // last check.
        QFile::remove(path("back"));
        QVERIFY_THROWS_EXCEPTION(AppError, SyncCodec::decodeFile(path("enc"), path("back"), kind));
        QVERIFY(!QFile::exists(path("back")));
    }

    // A version's id follows what it holds: a line whose content was changed is refused.
    void revisionIdChecked()
    {
        SyncRevision r;
        r.uid = QStringLiteral("u1");
        r.parents = {QStringLiteral("p")};
        Note n{Note::Blank{}};
        n.title = QStringLiteral("标题");
        n.content = QStringLiteral("正文 ![](assets:///image/a.png)");
        r.fields = SyncRevision::noteFields(n, QString());
        r.assets.insert(QStringLiteral("a.png"), QString(64, QLatin1Char('0')));
        // The id is computed last, because it depends on the fields set above.
        r.rev = r.computeRev();
        const QByteArray line = r.toJsonLine();
        QCOMPARE(SyncRevision::fromJsonLine(line).rev, r.rev);
        // The edit is made on a copy and leaves the id in the line as it was, so id and content no
        // longer agree.
        QVERIFY_THROWS_EXCEPTION(AppError, SyncRevision::fromJsonLine(QByteArray(line).replace("正文", "改了")));
        QCOMPARE(referencedPictures(n.content), QStringList{QStringLiteral("a.png")});
        // The editor's <…> form for names with spaces and brackets; nothing outside the folder.
        QCOMPARE(referencedPictures(QStringLiteral("x ![](<assets:///image/my photo (1).png>) y ![](assets:///image/b.jpg)\n"
                                                   "![](assets:///image/../secret) ![](<assets:///image/a%3Cb%3E.png>)")),
                 (QStringList{QStringLiteral("my photo (1).png"), QStringLiteral("b.jpg"), QStringLiteral("a<b>.png")}));
        // Ids do not depend on the clock or the machine.
        SyncRevision later = r;
        later.editedAt += 5 * 3600 * 1000;
        later.device = QStringLiteral("other");
        QCOMPARE(later.computeRev(), r.rev);
    }
};

QTEST_GUILESS_MAIN(TestSyncCodec)
#include "test_sync_codec.moc"
