/*
 * Seals files with a random key, opens them again, and checks that damaged bytes, a foreign key or
 * a wrong passphrase end in an AppError. The same is done for the passphrase wrap and for sync
 * objects. The slots share one key, one wrap, one large buffer and one temporary directory, and
 * they reuse file names such as plain, sealed and back, so each slot writes its own input first.
 * initTestCase must run before the others because it fills the buffer and the wrap.
 */
#include "crypto/key_wrap.h"
#include "crypto/sealed_stream.h"
#include "sync/sync_codec.h"
#include "utils/app_error.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// Sealed files and the passphrase wrap: what is written opens with its key alone, and any change
// to the bytes is refused without leaving a partial plain file.
class TestSealedFile : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    KeyPtr key = SecretKey::random();
    std::optional<KeyWrap> wrap;
    QByteArray big;

    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
    // A failing QVERIFY in here marks the test as failed but returns from this helper, not from
    // its caller. The QFile destructor flushes and closes the file.
    static void write(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty bytes.
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        // Two full pieces of 1 MiB and a third of 4321 bytes. The swap and cut rows below need at
        // least two full pieces.
        big.resize(2 * (1 << 20) + 4321);
        // Random bytes make the pieces differ from one another, so swapping two of them really
        // changes the file.
        for (char &c : big)
            c = char(QRandomGenerator::global()->bounded(256));
        wrap = KeyWrap::create(*key, QStringLiteral("correct horse battery"), 1000);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<bool>("withWrap");
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("one piece, wrap in the header") << QByteArray("日记的一句话") << true;
        QTest::newRow("several pieces") << big << false;
        // The plain text ends exactly on a piece boundary, so no shorter piece follows to mark the
        // end.
        QTest::newRow("exactly one piece") << QByteArray(1 << 20, 'x') << true;
    }
    void roundTrip()
    {
        QFETCH(QByteArray, plain);
        QFETCH(bool, withWrap);
        write(path("plain"), plain);
        SealedFile::seal(path("plain"), path("sealed"), *key, withWrap ? wrap : std::nullopt);
        const QByteArray sealed = read(path("sealed"));
        QVERIFY(SealedFile::isSealed(path("sealed")));
        // An empty array is contained in any other, so the check would fail on the empty row.
        if (plain.size() >= 8)
            QVERIFY(!sealed.contains(plain.left(64)));
        // The header is read without the key, so the key id and the wrap are available before
        // anything is opened.
        const SealedHeader header = SealedFile::header(path("sealed"));
        QCOMPARE(header.keyId, key->id());
        QCOMPARE(header.wrap.has_value(), withWrap);
        SealedFile::open(path("sealed"), path("back"), *key);
        QCOMPARE(read(path("back")), plain);
    }

    // Every region of the file: header, wrap, stream header, a piece's length and its bytes, the
    // end. Nothing half-opened may be left behind.
    void changesRefused_data()
    {
        QTest::addColumn<QString>("change");
        // For "flip" this is a byte offset: -1 and -100 are markers for places known after
        // sealing, and other negative values count from the end. For "cut" it is the negated
        // number of bytes to remove.
        QTest::addColumn<qint64>("at");
        QTest::newRow("key id") << "flip" << qint64(10);
        QTest::newRow("wrap record") << "flip" << qint64(60);
        QTest::newRow("stream header") << "flip" << qint64(-1); // just after the wrap
        QTest::newRow("first piece bytes") << "flip" << qint64(-100);
        QTest::newRow("last byte") << "flip" << qint64(-2);
        QTest::newRow("cut in the last piece") << "cut" << qint64(-3);
        QTest::newRow("cut after the first piece") << "cutFirst" << qint64(0);
        QTest::newRow("bytes appended") << "append" << qint64(0);
        QTest::newRow("pieces swapped") << "swap" << qint64(0);
    }
    void changesRefused()
    {
        QFETCH(QString, change);
        QFETCH(qint64, at);
        write(path("plain"), big);
        SealedFile::seal(path("plain"), path("sealed"), *key, wrap);
        QByteArray bytes = read(path("sealed"));
        // The header length depends on the wrap stored in it, so it is taken from the sealed file
        // itself. The 24 bytes of stream header come next, then the pieces, each a 4-byte length,
        // up to 1 MiB of data and 17 more bytes.
        const qint64 headerEnd = SealedFile::header(path("sealed")).raw.size();
        const qint64 firstPiece = headerEnd + 24;
        const qint64 pieceSize = 4 + (1 << 20) + 17;
        if (change == "flip") {
            // The two markers must be tested before the general negative case. So -1 becomes
            // headerEnd + 3, -100 becomes firstPiece + 100, -2 becomes size - 2, and 10 stays 10.
            const qint64 i = at == -1 ? headerEnd + 3 : at == -100 ? firstPiece + 100 : at < 0 ? bytes.size() + at : at;
            bytes[int(i)] = char(bytes[int(i)] ^ 0x01);
        } else if (change == "cut") {
            bytes.chop(-at);
        } else if (change == "cutFirst") {
            // Cuts exactly between two pieces: the one that remains is intact, so the missing end
            // is what has to give the change away.
            bytes.truncate(int(firstPiece + pieceSize));
        } else if (change == "append") {
            bytes.append("more");
        } else if (change == "swap") {
            // Both pieces are copied out before either is overwritten. They have the same length,
            // so the replacements do not shift the second offset.
            const QByteArray a = bytes.mid(int(firstPiece), int(pieceSize));
            const QByteArray b = bytes.mid(int(firstPiece + pieceSize), int(pieceSize));
            bytes.replace(int(firstPiece), int(pieceSize), b);
            bytes.replace(int(firstPiece + pieceSize), int(pieceSize), a);
        }
        write(path("changed"), bytes);
        // roundTrip leaves a good copy under this name, which would spoil the check that a refused
        // file leaves nothing behind.
        QFile::remove(path("back"));
        QVERIFY_THROWS_EXCEPTION(AppError, SealedFile::open(path("changed"), path("back"), *key));
        QVERIFY(!QFile::exists(path("back")));
    }

    void otherKeyRefused()
    {
        write(path("plain"), "secret");
        SealedFile::seal(path("plain"), path("sealed"), *key, std::nullopt);
        const KeyPtr other = SecretKey::random();
        QVERIFY_THROWS_EXCEPTION(AppError, SealedFile::open(path("sealed"), path("back"), *other));
        QVERIFY(!QFile::exists(path("back")));
    }

    // The wrap opens with its passphrase only, and a record from elsewhere cannot demand more
    // work than a desktop gives or pass for one made by the key's holder.
    void passphraseWrap()
    {
        // Goes through JSON first, so the record under test is one that was read back rather than
        // the one in memory.
        const KeyWrap back = KeyWrap::fromJson(wrap->toJson());
        QCOMPARE(back.open(QStringLiteral("correct horse battery"))->id(), key->id());
        // A try block instead of the macro, because the exact message matters here.
        try {
            back.open(QStringLiteral("correct horse batterz"));
            QFAIL("a wrong passphrase opened the key");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("密码不正确"));
        }
        QVERIFY(back.madeWith(*key));
        QVERIFY(!back.madeWith(*SecretKey::random()));

        QJsonObject o = QJsonDocument::fromJson(wrap->toJson()).object();
        o.insert(QStringLiteral("changedAt"), 99999);
        // The edited record still parses; it is the check against the key that must fail.
        QVERIFY(!KeyWrap::fromJson(QJsonDocument(o).toJson()).madeWith(*key)); // a newer date needs the key
        // Starts again from the untouched record, so the memory limit is the one changed field.
        o = QJsonDocument::fromJson(wrap->toJson()).object();
        // 64 << 30 is 68719476736, too large for 32 bits, hence the qint64. The refusal has to
        // come from fromJson, before a passphrase is tried.
        o.insert(QStringLiteral("memLimit"), double(qint64(64) << 30));
        QVERIFY_THROWS_EXCEPTION(AppError, KeyWrap::fromJson(QJsonDocument(o).toJson()));
        QVERIFY_THROWS_EXCEPTION(AppError, KeyWrap::fromJson("not json"));
    }

    // Sync objects: sealed whole with the set's key; a plain object in a sealed set, a sealed one
    // in a plain set, or one of another key is refused.
    void syncObjects()
    {
        const QByteArray plain = QByteArray("{\"title\":\"我的秘密日记\"}\n").repeated(1000);
        write(path("plain"), plain);
        const QString hash = SyncCodec::encodeFile(path("plain"), path("obj"), SyncCodec::Kind::Batch, key.get());
        QVERIFY(!read(path("obj")).contains("TVSYNC1"));
        QCOMPARE(SyncCodec::decodeFile(path("obj"), path("back"), SyncCodec::Kind::Batch, key.get()), hash);
        QCOMPARE(read(path("back")), plain);
        // The call leaves out the key, as a reader of a plain set would.
        QVERIFY_THROWS_EXCEPTION(AppError, SyncCodec::decodeFile(path("obj"), path("back"), SyncCodec::Kind::Batch));
        // The temporary key lives until the end of the full expression, so the raw pointer stays
        // valid during the call.
        QVERIFY_THROWS_EXCEPTION(AppError, SyncCodec::decodeFile(path("obj"), path("back"), SyncCodec::Kind::Batch,
                                                                 SecretKey::random().get()));
        SyncCodec::encodeFile(path("plain"), path("plainObj"), SyncCodec::Kind::Batch);
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 SyncCodec::decodeFile(path("plainObj"), path("back"), SyncCodec::Kind::Batch, key.get()));
    }
};

QTEST_GUILESS_MAIN(TestSealedFile)
#include "test_sealed_file.moc"
