/*
 * Checks when a box rewrites its file to drop dead frames, what the new file holds, and which file
 * is used at opening when a compaction was interrupted. Every test gets a fresh directory and type
 * registry from init. The expected file contents are built with the real frame encoder, so these
 * tests judge which frames are kept and in what order, not their byte layout. Boxes are closed and
 * opened again to show that the disk agrees with memory.
 */
#include "dao/box/box.h"
#include "dao/box/box_file.h"
#include "dao/box/box_frame.h"
#include "dao/box/user_adapter.h"
#include "support/fixture_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestBoxCompaction : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    // Shared by the box and by frame(), so expected bytes are encoded with the same adapters.
    std::shared_ptr<TypeRegistry> types;

    QString boxPath() const { return dir->path() + "/test" + BoxFile::kExtension; }
    QString compactionPath() const { return dir->path() + "/test" + BoxFile::kCompactionExtension; }
    std::unique_ptr<Box> openBox() { return Box::open(dir->path(), "test", types); }
    QByteArray frame(const BoxKey &key, const BoxValue &value)
    {
        return box_frame::encode(BoxFrame{key, value}, *types);
    }
    // What a compacted file holds: one frame per live key, in key order.
    QByteArray compacted(const Box &box)
    {
        QByteArray out;
        // The keys come from the box itself, so value() has an entry for each and can be
        // dereferenced.
        for (const QString &key : box.keys())
            out += frame(key, *box.value(key));
        return out;
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        types = std::make_shared<TypeRegistry>();
        types->registerAdapter(std::make_unique<UserAdapter>());
    }

    void extensionsDifferByOneLetter()
    {
        // One extension is a prefix of the other, so a file name has to be matched to its end to
        // tell the two apart.
        QVERIFY(BoxFile::kCompactionExtension.startsWith(BoxFile::kExtension));
        QCOMPARE(BoxFile::kCompactionExtension.size(), BoxFile::kExtension.size() + 1);
    }

    // More than 60 dead frames, and more than 15 % of the live keys.
    void thresholds_data()
    {
        QTest::addColumn<int>("liveKeys");
        QTest::addColumn<int>("overwrites");
        QTest::addColumn<bool>("compacts");
        QTest::newRow("60 dead, 1 live") << 1 << 60 << false;
        QTest::newRow("61 dead, 1 live") << 1 << 61 << true;
        // 500 * 0.15 = 75. The count is above 60 but not above 75, and both limits must be passed.
        QTest::newRow("75 dead = 15 % of 500") << 500 << 75 << false;
        QTest::newRow("76 dead > 15 % of 500") << 500 << 76 << true;
    }
    void thresholds()
    {
        QFETCH(int, liveKeys);
        QFETCH(int, overwrites);
        QFETCH(bool, compacts);
        auto box = openBox();
        for (int i = 0; i < liveKeys; ++i)
            box->put(QStringLiteral("k%1").arg(i), BoxValue::integer(i));
        // Each overwrite of k0 leaves one dead frame. The last overwrite is the one that can cross
        // the limit, so a compacting row ends with 0 dead frames.
        for (int i = 1; i <= overwrites; ++i)
            box->put("k0", BoxValue::integer(-i));
        QCOMPARE(box->length(), liveKeys);
        QCOMPARE(box->deadFrameCount(), compacts ? 0 : overwrites);
        // Works in both directions: without compaction the file must still differ from the
        // compacted form.
        QCOMPARE(readFile(boxPath()) == compacted(*box), compacts);
        QVERIFY(!QFile::exists(compactionPath()));
        // Closes the box before opening it again; assigning directly would open the second while
        // the first was still alive.
        box.reset();
        box = openBox();
        QCOMPARE(box->length(), liveKeys);
        QCOMPARE(box->getInteger("k0", 0), qint64(-overwrites));
    }

    // Deletions count too: the deleted value and the deletion frame itself are both dead.
    void deletionsCountAsDead()
    {
        auto box = openBox();
        for (int i = 0; i < 31; ++i)
            box->put(QStringLiteral("k%1").arg(i), BoxValue::integer(i));
        for (int i = 0; i < 30; ++i)
            box->remove(QStringLiteral("k%1").arg(i));
        // 30 deleted values and 30 deletion frames make 60, which is not yet over the limit.
        // Removing k30 makes 62 with no live key left, so the file becomes empty.
        QCOMPARE(box->deadFrameCount(), 60);
        box->remove("k30");
        QCOMPARE(box->length(), 0);
        QCOMPARE(box->deadFrameCount(), 0);
        QCOMPARE(readFile(boxPath()), QByteArray());
    }

    void writesAfterCompactionAppendToTheNewFile()
    {
        UserInfo u;
        u.registerTime = 1700000000123;
        {
            auto box = openBox();
            box->putRecord("user_info", u);
            for (int i = 0; i < 62; ++i) // the 62nd makes 61 dead frames
                box->put("n", BoxValue::integer(i));
            QCOMPARE(box->deadFrameCount(), 0);
            box->put("after", BoxValue::text("x"));
            // The three frames are user_info, the last n and after. If the box still wrote to the
            // replaced file, after would be missing when the box is opened again.
            QCOMPARE(box->frameCount(), 3);
        }
        auto box = openBox();
        QCOMPARE(box->keys(), QStringList({"after", "n", "user_info"}));
        QCOMPARE(box->getInteger("n", -1), qint64(61));
        QCOMPARE(box->getRecord<UserInfo>("user_info"), std::optional(u));
    }

    void recoveryAtOpen_data()
    {
        QTest::addColumn<bool>("boxExists");
        QTest::addColumn<bool>("compactionExists");
        QTest::addColumn<QString>("expectedValue");
        // The rename never happened: the box file is authoritative, the copy is dropped.
        QTest::newRow("both exist") << true << true << "from box";
        // Crash between removing the old file and the rename (or a platform without atomic rename).
        QTest::newRow("only compaction file") << false << true << "from compaction";
        QTest::newRow("neither") << false << false << QString();
    }
    void recoveryAtOpen()
    {
        QFETCH(bool, boxExists);
        QFETCH(bool, compactionExists);
        QFETCH(QString, expectedValue);
        // The two files hold different texts for the same key, so the value read shows which one
        // was used.
        if (boxExists)
            writeFile(boxPath(), frame("v", BoxValue::text("from box")));
        if (compactionExists)
            writeFile(compactionPath(), frame("v", BoxValue::text("from compaction")));
        auto box = openBox();
        QCOMPARE(box->getText("v", QString()), expectedValue);
        // The box file exists after opening in all three rows, even when there was no file before.
        QVERIFY(QFile::exists(boxPath()));
        QVERIFY(!QFile::exists(compactionPath()));
    }
};

QTEST_GUILESS_MAIN(TestBoxCompaction)
#include "test_box_compaction.moc"
