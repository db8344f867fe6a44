/*
 * Pins the byte format of box files and the behaviour of Box on files it did not write itself.
 * Some tests compare encoded frames with fixed hex, others plant bytes in the temporary directory,
 * open a box on them and look at the values, the repair note and the file left behind. Damaged
 * frames are repaired with a copy kept, while an intact frame with an unknown value type makes
 * opening fail and leaves the file alone. init gives every test row a new directory and registry,
 * and a box is closed before its file is opened again.
 */
#include "dao/box/box.h"
#include "dao/box/box_frame.h"
#include "dao/box/user_adapter.h"
#include "dao/box/webdav_adapter.h"
#include "utils/app_error.h"
#include "support/fixture_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cstring>
#include <zlib.h>
#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

// QTest stores column values in a QVariant, which needs these types declared. The macro has to
// stand at global scope, before the types are used as columns.
Q_DECLARE_METATYPE(BoxValue)
Q_DECLARE_METATYPE(std::optional<BoxValue>)

namespace {
std::shared_ptr<TypeRegistry> registry()
{
    auto r = std::make_shared<TypeRegistry>();
    r->registerAdapter(std::make_unique<UserAdapter>());
    r->registerAdapter(std::make_unique<WebdavAdapter>());
    return r;
}

// A frame around `body` (key and value), sealed with zlib's CRC-32 independently of the encoder.
QByteArray seal(const QByteArray &body)
{
    // The length field counts the whole frame: body, its own 4 bytes and the 4 of the checksum. A
    // 5-byte body gives 13, or 0d000000 in the file.
    QByteArray f(4, '\0');
    qToLittleEndian(quint32(body.size() + 8), f.data());
    f += body;
    char crc[4];
    // The checksum covers the length field as well as the body, so f must already hold both.
    qToLittleEndian(quint32(crc32(0L, reinterpret_cast<const Bytef *>(f.constData()), uInt(f.size()))), crc);
    return f + QByteArray(crc, 4);
}

// Kind 1, one length byte, then the UTF-8 bytes. With a single length byte a key can have at most
// 255 bytes.
QByteArray textKey(const QByteArray &utf8) { return QByteArray(1, '\x01') + char(utf8.size()) + utf8; }

QByteArray doubleBytes(double d)
{
    // Copies the bits instead of casting the pointer, then fixes the byte order, so the result
    // does not depend on the machine.
    quint64 bits;
    std::memcpy(&bits, &d, 8);
    QByteArray b(8, '\0');
    qToLittleEndian(bits, b.data());
    return b;
}

UserInfo sampleUser()
{
    UserInfo u;
    u.avatarUrl = "https://example.org/a.png";
    u.userId = 9007199254740991; // 2^53 - 1, the largest integer a double holds exactly
    u.unionId = "union-1";
    u.registerTime = 1700000000123;
    u.nickname = "日记本 ✍";
    u.wxOpenId = "wx-open";
    return u;
}
} // namespace

class TestBoxFormat : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    std::shared_ptr<TypeRegistry> types;

    QString boxPath() const { return dir->path() + "/test.box"; }
    std::unique_ptr<Box> openBox() { return Box::open(dir->path(), "test", types); }
    // Without a value the frame is a deletion: it ends after the key and has no type byte.
    QByteArray frame(const BoxKey &key, std::optional<BoxValue> value = std::nullopt)
    {
        return box_frame::encode(BoxFrame{key, std::move(value)}, *types);
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        types = registry();
    }

    // Hand-computed from the frame layout: length, key kind, key, type byte, payload, CRC-32.
    void goldenFrames_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<std::optional<BoxValue>>("value");
        QTest::addColumn<QByteArray>("hex");
        // 0d000000 is the length 13, 01 01 61 the text key "a", 03 the boolean type, 01 true, and
        // the last four bytes the checksum.
        QTest::newRow("bool true") << "a" << std::optional(BoxValue::boolean(true)) << QByteArray("0d00000001016103016e7fa587");
        // Integers have type 1 but are stored as a double: 00..f03f is 1.0 in little-endian order.
        // The next row has type 2, so the two kinds can be told apart on reading.
        QTest::newRow("integer as double") << "expand" << std::optional(BoxValue::integer(1))
                                           << QByteArray("190000000106657870616e6401000000000000f03f27347caa");
        QTest::newRow("double") << "d" << std::optional(BoxValue::real(0.5))
                                << QByteArray("1400000001016402000000000000e03fbef8649a");
        // The text length counts UTF-8 bytes, not characters: é is c3a9, so it is 2.
        QTest::newRow("utf-8 text") << "k" << std::optional(BoxValue::text("é"))
                                    << QByteArray("1200000001016b0402000000c3a94f5805d5");
        QTest::newRow("deletion") << "a" << std::optional<BoxValue>() << QByteArray("0b0000000101613c8107bd");
    }
    void goldenFrames()
    {
        QFETCH(QString, key);
        QFETCH(std::optional<BoxValue>, value);
        QFETCH(QByteArray, hex);
        QCOMPARE(frame(key, value).toHex(), hex);
    }

    void goldenIntegerKeyFrame()
    {
        // An integer key has kind 0 and four bytes, with no length byte. The 00 after it is the
        // type of a null value, which a deletion frame does not have.
        QCOMPARE(frame(BoxKey(7u), BoxValue()).toHex(), QByteArray("0e000000000700000000d584634f"));
    }

    void goldenRecordFrames()
    {
        // The two text fields not set here are still written, as empty texts, so a record's fields
        // keep their places.
        UserInfo u;
        u.avatarUrl = "p";
        u.userId = 42;
        u.registerTime = 1700000000123;
        u.nickname = "n";
        QCOMPARE(frame("u", BoxValue::record(UserAdapter::kTypeId, u)).toHex(),
                 QByteArray("340000000101752104010000007001000000000000454004000000000100b08756febc784204010000006e"
                            "040000000088ab5315"));
        // The password is written empty whatever the record holds.
        WebDavInfo w{"u", "a", "secret", 123};
        // The frame ends after three texts, the third empty in place of the password. The login
        // time 123 is not written either.
        QCOMPARE(frame("w", BoxValue::record(WebdavAdapter::kTypeId, w)).toHex(),
                 QByteArray("1d0000000101772204010000007504010000006104000000008c03805b"));
    }

    // The file is nothing but the frames in write order: no header.
    void fileIsTheFramesInWriteOrder()
    {
        {
            auto box = openBox();
            box->put("a", BoxValue::boolean(true));
            box->put("expand", BoxValue::integer(1));
            box->remove("a");
            box->remove("never-there"); // writes nothing
        }
        // Three frames for four calls. The file is read after the inner block has closed the box.
        QCOMPARE(readFile(boxPath()).toHex(), QByteArray("0d00000001016103016e7fa587"
                                                         "190000000106657870616e6401000000000000f03f27347caa"
                                                         "0b0000000101613c8107bd"));
    }

    void valuesSurviveReopen_data()
    {
        QTest::addColumn<BoxValue>("value");
        QTest::newRow("null") << BoxValue();
        QTest::newRow("zero") << BoxValue::integer(0);
        QTest::newRow("negative") << BoxValue::integer(-5000);
        QTest::newRow("millisecond timestamp") << BoxValue::integer(1700000000123);
        // 2^53 is still exact as a double, although 2^53 + 1 would not be.
        QTest::newRow("2^53") << BoxValue::integer(9007199254740992);
        QTest::newRow("double") << BoxValue::real(-2.25);
        QTest::newRow("false") << BoxValue::boolean(false);
        QTest::newRow("true") << BoxValue::boolean(true);
        QTest::newRow("empty text") << BoxValue::text("");
        QTest::newRow("unicode text") << BoxValue::text("日记 ✓ \u00e9\n\"q\"");
    }
    void valuesSurviveReopen()
    {
        QFETCH(BoxValue, value);
        // The temporary box is destroyed at the end of this statement, so the next line reads the
        // value from disk.
        openBox()->put("k", value);
        auto box = openBox();
        const BoxValue *v = box->value("k");
        // Stops the test here if the key is missing, before the pointer is used.
        QVERIFY(v);
        QCOMPARE(v->kindName(), value.kindName());
        QCOMPARE(v->toInteger(), value.toInteger());
        QCOMPARE(v->toDouble(), value.toDouble());
        QCOMPARE(v->toBool(), value.toBool());
        QCOMPARE(v->toText(), value.toText());
    }

    void recordsSurviveReopen()
    {
        {
            auto box = openBox();
            box->putRecord("user_info", sampleUser());
            box->putRecord("webdav", WebDavInfo{"https://dav.example/", "bob", "hunter2", 99});
        }
        auto box = openBox();
        QCOMPARE(box->getRecord<UserInfo>("user_info"), std::optional(sampleUser()));
        const auto w = box->getRecord<WebDavInfo>("webdav");
        QVERIFY(w);
        QCOMPARE(w->url, QString("https://dav.example/"));
        QCOMPARE(w->account, QString("bob"));
        // Neither the password nor the login time is in the file, so reading gives an empty text
        // and -1 instead of "hunter2" and 99.
        QCOMPARE(w->password, QString());
        QCOMPARE(w->lastLoginTime, qint64(-1));
        QVERIFY(!readFile(boxPath()).contains("hunter2"));
    }

    void integerIsReadBackByTruncation_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("2.9") << 2.9 << qint64(2);
        // Truncation goes towards zero; rounding down would give -3.
        QTest::newRow("-2.9") << -2.9 << qint64(-2);
        QTest::newRow("1e15+0.5") << 1e15 + 0.5 << qint64(1000000000000000);
    }
    void integerIsReadBackByTruncation()
    {
        QFETCH(double, stored);
        QFETCH(qint64, expected);
        // An integer whose double is not whole, as another writer could leave it.
        writeFile(boxPath(), seal(textKey("n") + QByteArray(1, '\x01') + doubleBytes(stored)));
        QCOMPARE(openBox()->getInteger("n", 0), expected);
    }

    void laterFramesReplaceAndDeletionsRemove()
    {
        writeFile(boxPath(), frame("a", BoxValue::integer(1)) + frame("b", BoxValue::text("x")) +
                                 frame("a", BoxValue::integer(2)) + frame("b") + frame(BoxKey(3u), BoxValue::boolean(true)));
        auto box = openBox();
        // The integer key 3 is listed as the text "3" and sorts before "a".
        QCOMPARE(box->keys(), QStringList({"3", "a"}));
        QCOMPARE(box->getInteger("a", 0), qint64(2));
        QVERIFY(!box->containsKey("b"));
        QCOMPARE(box->frameCount(), 5);
        // Five frames minus two live ones: the first a, the value of b, and the deletion of b.
        QCOMPARE(box->deadFrameCount(), 3);
    }

    void damagedTailIsCut_data()
    {
        QTest::addColumn<QByteArray>("tail");
        // QTest calls the _data slot before init, so the member registry is not ready here and a
        // separate one is built.
        const QByteArray next = box_frame::encode(BoxFrame{"late", BoxValue::text("lost")}, *registry());
        QByteArray badCrc = next;
        // The last four bytes are the checksum, so size - 6 is inside the value, the "s" of
        // "lost". The length stays right and the checksum alone reveals the change.
        badCrc[badCrc.size() - 6] = char(badCrc[badCrc.size() - 6] ^ 0x20);
        // A frame needs 8 bytes for its length and checksum alone, so a length of 4 cannot be
        // real.
        QByteArray tooShort = QByteArray::fromHex("04000000");
        QByteArray pastEnd = next;
        // The frame now claims one byte more than the file has.
        pastEnd[0] = char(pastEnd[0] + 1);
        QTest::newRow("torn frame") << next.left(next.size() - 3);
        QTest::newRow("three stray bytes") << QByteArray("\x01\x02\x03", 3);
        QTest::newRow("length below 8") << tooShort;
        QTest::newRow("length past the end") << pastEnd;
        QTest::newRow("bad checksum") << badCrc;
    }
    void damagedTailIsCut()
    {
        QFETCH(QByteArray, tail);
        const QByteArray good = frame("expand", BoxValue::integer(1)) + frame("first", BoxValue::boolean(false));
        writeFile(boxPath(), good + tail);
        {
            auto box = openBox();
            QCOMPARE(box->keys(), QStringList({"expand", "first"}));
            // The cut happens while opening, not at the next write.
            QCOMPARE(readFile(boxPath()), good);
            // A cut end may have been a damaged frame, not a torn write: the original is kept.
            QVERIFY(box->repair());
            QCOMPARE(box->repair()->lostBytes, qint64(tail.size()));
            QCOMPARE(readFile(box->repair()->copy), good + tail);
            QVERIFY(box->repair()->text().contains(box->repair()->copy));
            // Written after the cut, this frame must directly follow the good ones. Opening the
            // box again below would otherwise report new damage.
            box->put("day_goal", BoxValue::integer(300));
        }
        auto box = openBox();
        QVERIFY(!box->repair());
        QCOMPARE(box->keys(), QStringList({"day_goal", "expand", "first"}));
        QCOMPARE(box->getInteger("day_goal", 0), qint64(300));
    }

    // Damage followed by intact frames is not a torn write: the original is kept beside the box,
    // every intact frame survives, and the note says what may be lost.
    void damagedMiddleKeepsIntactFramesAndACopy_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("keys");
        // The key that the repair note must name. It is empty where the damage holds no frame with
        // a readable key.
        QTest::addColumn<QString>("lostKey");
        const auto f = [](const char *key, BoxValue v) {
            return box_frame::encode(BoxFrame{QString::fromLatin1(key), std::move(v)}, *registry());
        };
        const QByteArray a = f("expand", BoxValue::integer(1));
        const QByteArray b = f("day_goal", BoxValue::integer(300));
        const QByteArray c = f("first", BoxValue::boolean(false));
        QByteArray badB = b;
        // Changes a byte of the stored number and leaves the key readable, so the note can still
        // say which key was lost.
        badB[badB.size() - 6] = char(badB[badB.size() - 6] ^ 0x20);
        QByteArray badLength = b;
        // The length now reads 127, more than the 44 bytes left in the file. The reader has to
        // find the next frame without relying on this field.
        badLength[0] = char(0x7f);
        QTest::newRow("bad checksum before a good frame") << a + badB + c << QStringList{"expand", "first"} << "day_goal";
        QTest::newRow("first frame damaged") << badB + a + c << QStringList{"expand", "first"} << "day_goal";
        QTest::newRow("garbage between frames") << a + QByteArray(37, '\xee') + c << QStringList{"expand", "first"}
                                                << QString();
        // Zeros read as a length of 0, which would not move a reader forward. The two frames after
        // the block must still be found.
        QTest::newRow("zeroed block") << a + QByteArray(64, '\0') + b + c
                                      << QStringList{"day_goal", "expand", "first"} << QString();
        QTest::newRow("length field damaged") << a + badLength + c << QStringList{"expand", "first"} << "day_goal";
        QTest::newRow("length below 8 before a good frame") << a + QByteArray::fromHex("04000000") + c
                                                            << QStringList{"expand", "first"} << QString();
    }
    void damagedMiddleKeepsIntactFramesAndACopy()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, keys);
        QFETCH(QString, lostKey);
        writeFile(boxPath(), bytes);
        {
            auto box = openBox();
            QCOMPARE(box->keys(), keys);
            QVERIFY(box->repair());
            const QString note = box->repair()->text();
            if (!lostKey.isEmpty())
                QVERIFY2(note.contains(lostKey), qPrintable(note));
            const QStringList copies = QDir(dir->path()).entryList({"test.box.damaged-*"}, QDir::Files);
            // One opening makes one copy, whatever the number of damaged places.
            QCOMPARE(copies.size(), 1);
            QVERIFY(note.contains(copies.first()));
            QCOMPARE(readFile(dir->path() + "/" + copies.first()), bytes);
            // Shows that the repaired file accepts new frames, which the second opening then
            // finds.
            box->put("later", BoxValue::integer(7));
        }
        // The repaired box opens cleanly: no second copy, nothing lost since.
        auto box = openBox();
        QVERIFY(!box->repair());
        QCOMPARE(box->getInteger("later", 0), qint64(7));
        QCOMPARE(QDir(dir->path()).entryList({"test.box.damaged-*"}, QDir::Files).size(), 1);
    }

    // Whatever the bytes, opening ends in values or a clear error: never a crash or a hang.
    void hostileBytesNeverCrash_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("all zeros") << QByteArray(4096, '\0');
        QTest::newRow("all ones") << QByteArray(4096, '\xff');
        QTest::newRow("huge length") << QByteArray::fromHex("ffffffff") + QByteArray(100, 'x');
        // The size is given because the key contains a NUL. Here and in the next row the checksum
        // is right, so the frame reaches the key decoder instead of being dropped as damage.
        QTest::newRow("NUL bytes in a key") << seal(textKey(QByteArray("a\0b", 3)) + QByteArray(1, '\x03') + QByteArray(1, '\x01'));
        QTest::newRow("invalid UTF-8 key") << seal(textKey("\xff\xfe") + QByteArray(1, '\x03') + QByteArray(1, '\x01'));
        // The text claims 2147483647 bytes and 3 follow. The frame's own length and checksum are
        // correct, so the text length has to be checked separately.
        QTest::newRow("text longer than its frame") << seal(textKey("k") + QByteArray::fromHex("04ffffff7f") + "abc");
        QByteArray noise;
        // A fixed seed gives the same noise on every run, so a failure can be repeated. Unsigned
        // overflow wraps by definition, and the top byte of each step is used.
        quint32 x = 12345;
        for (int i = 0; i < 20000; ++i) {
            x = x * 1103515245u + 12345u;
            noise += char(x >> 24);
        }
        QTest::newRow("random noise") << noise;
    }
    void hostileBytesNeverCrash()
    {
        QFETCH(QByteArray, bytes);
        writeFile(boxPath(), bytes);
        // Two outcomes pass: the box opens and keeps a new value across another opening, or an
        // AppError with a message is thrown and the file is unchanged.
        try {
            openBox()->put("after", BoxValue::integer(1));
            QCOMPARE(openBox()->getInteger("after", 0), qint64(1));
        } catch (const AppError &e) {
            QVERIFY(!e.message().isEmpty());
            QCOMPARE(readFile(boxPath()), bytes); // refused files stay as they were
        }
    }

    void unknownTypeFailsOpenNamingIt_data()
    {
        QTest::addColumn<int>("typeByte");
        // Record type bytes start above 32, so byte 99 stands for record type 67.
        QTest::newRow("unregistered record 67") << 99;
        QTest::newRow("between built-ins and records") << 20;
        QTest::newRow("list, never produced") << 9;
    }
    void unknownTypeFailsOpenNamingIt()
    {
        QFETCH(int, typeByte);
        // Well-formed frames (good checksums); the second value has a type nobody knows.
        const QByteArray bytes =
            frame("a", BoxValue::integer(1)) + seal(textKey("x") + QByteArray(1, char(typeByte)) + QByteArray(4, '\0'));
        writeFile(boxPath(), bytes);
        // The checksums are good, so this is data of an unknown kind and not damage. Cutting it as
        // a damaged tail would destroy a value that a program knowing the type could still read.
        try {
            openBox();
            QFAIL("open should fail");
        } catch (const AppError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("value type %1").arg(typeByte)), qPrintable(e.message()));
        }
        QCOMPARE(readFile(boxPath()), bytes); // nothing cut, nothing written
        // A failed opening must also give up its lock file, or it would stand in the way of the
        // next attempt.
        QVERIFY(!QFile::exists(dir->path() + "/test.lock"));
    }

    void wrongKindGetterFails()
    {
        auto box = openBox();
        box->put("expand", BoxValue::text("wide"));
        box->put("none", BoxValue());
        QVERIFY_THROWS_EXCEPTION(AppError, box->getInteger("expand", 0));
        QVERIFY_THROWS_EXCEPTION(AppError, box->getBool("expand", true));
        QVERIFY_THROWS_EXCEPTION(AppError, box->getRecord<UserInfo>("expand"));
        // A stored null is not the same as a missing key: the integer getter throws on null but
        // returns the default 7 for the absent key. The record getter gives an empty optional for
        // null.
        QVERIFY_THROWS_EXCEPTION(AppError, box->getInteger("none", 0));
        QCOMPARE(box->getRecord<UserInfo>("none"), std::optional<UserInfo>());
        QCOMPARE(box->getInteger("absent", 7), qint64(7));
    }

    void overlongKeyIsRefusedAndWritesNothing()
    {
        auto box = openBox();
        const QString key(256, QChar('k'));
        QVERIFY_THROWS_EXCEPTION(AppError, box->put(key, BoxValue::integer(1)));
        QVERIFY(!box->containsKey(key));
        // The key is refused before any byte is written, so no half frame needs to be removed.
        QCOMPARE(QFileInfo(boxPath()).size(), qint64(0));
        // 255 is the largest number that the one-byte key length can hold.
        box->put(QString(255, QChar('k')), BoxValue::integer(1)); // the longest allowed
        box.reset();
        QCOMPARE(openBox()->keys(), QStringList({QString(255, QChar('k'))}));
    }

    void toJsonShowsRecordsWithoutPassword()
    {
        auto box = openBox();
        box->put("expand", BoxValue::integer(1));
        box->put("ratio", BoxValue::real(0.5));
        box->put("first", BoxValue::boolean(false));
        box->put("name", BoxValue::text("日记"));
        box->put("gone", BoxValue());
        box->putRecord("user_info", sampleUser());
        box->putRecord("webdav", WebDavInfo{"https://dav.example/", "bob", "hunter2", 5});
        // ordered_json keeps the order of insertion, so the comparison of the dumped texts also
        // checks the order: sorted keys in the box, fixed field order in records.
        nlohmann::ordered_json user;
        user["avatarUrl"] = "https://example.org/a.png";
        user["userId"] = 9007199254740991;
        user["unionId"] = "union-1";
        user["registerTime"] = 1700000000123;
        user["nickname"] = "日记本 ✍";
        user["wxOpenId"] = "wx-open";
        // The login time is left out of the output as well as the password.
        nlohmann::ordered_json webdav;
        webdav["url"] = "https://dav.example/";
        webdav["account"] = "bob";
        nlohmann::ordered_json expected;
        expected["expand"] = 1;
        expected["first"] = false;
        expected["gone"] = nullptr;
        expected["name"] = "日记";
        expected["ratio"] = 0.5;
        expected["user_info"] = user;
        expected["webdav"] = webdav;
        QCOMPARE(QString::fromStdString(box->toJson().dump()), QString::fromStdString(expected.dump()));
    }

#ifdef Q_OS_LINUX
    // A write that fails (here: the file size limit) leaves memory and file as they were.
    void failedWriteUndoesTheChange()
    {
        auto box = openBox();
        box->put("kept", BoxValue::text("old"));
        const qint64 size = QFileInfo(boxPath()).size();
        // By default this signal ends the process when the file limit is passed. Ignored, it lets
        // the write fail with an error that the box can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit former{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &former), 0);
        rlimit tight = former;
        // Leaves room for 10 bytes of a 119-byte frame, so part of it may reach the file before
        // the write fails. Just the soft limit is lowered, which is why it can be raised again
        // below.
        tight.rlim_cur = rlim_t(size + 10);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
        // A flag instead of a check inside the try block: a failing check would return at once and
        // leave the low limit in force for the rest of the process.
        bool threw = false;
        try {
            box->put("kept", BoxValue::text(QString(100, QChar('n'))));
        } catch (const AppError &) {
            threw = true;
        }
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &former), 0);
        QVERIFY(threw);
        QCOMPARE(box->getText("kept", {}), QString("old"));
        QCOMPARE(QFileInfo(boxPath()).size(), size);
        // With the limit restored the same box must still accept writes, and opening it again
        // shows that no remains of the failed frame lie between the two good ones.
        box->put("later", BoxValue::integer(1));
        box.reset();
        QCOMPARE(openBox()->keys(), QStringList({"kept", "later"}));
    }
#endif
};

QTEST_GUILESS_MAIN(TestBoxFormat)
#include "test_box_format.moc"
