// Backups and restores with encryption on, over a real database and real folders: what the
// archive holds, who can open it, and that a refused restore changes nothing.
#include "app_proxy/app_path.h"
#include "cloud/backup_service.h"
#include "crypto/diary_encryption.h"
#include "crypto/encryption_service.h"
#include "crypto/passphrase_prompt.h"
#include "crypto/sealed_stream.h"
#include "dao/app_db.h"
#include "dao/category_dao.h"
#include "dao/note_dao.h"
#include "support/diary_snapshot.h"
#include "support/fake_platform.h"
#include "support/fixture_files.h"
#include "utils/await.h"

#include <QDir>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// Lets the optional be a test data column. It has to stand outside any namespace and before the
// first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// These three texts are seeded into the diary and later searched for in the sealed bytes, so
// seed() and verifyUnreadable() must use the same constants.
const QString kSentence = QStringLiteral("我在湖边读了一本关于海的书, 风很大");
const QString kTitle = QStringLiteral("秘密的星期三");
const QString kCategory = QStringLiteral("只给自己看的分类");
const QString kPassphrase = QStringLiteral("lake and sea 2026");

QByteArray pictureBytes()
{
    // Made once per run, so the picture written by seed() is the one searched for later. Random
    // bytes hardly compress and will not turn up elsewhere by chance.
    static const QByteArray bytes = [] {
        QByteArray b(64 * 1024, Qt::Uninitialized);
        for (char &c : b)
            c = char(QRandomGenerator::global()->bounded(256));
        return b;
    }();
    return bytes;
}

} // namespace

static void compareSnapshots(const DiarySnapshot &a, const DiarySnapshot &b)
{
    QCOMPARE(a.rows, b.rows);
    // The names are compared before the contents, so a missing or extra file shows up as such.
    QCOMPARE(a.files.keys(), b.files.keys());
    QCOMPARE(a.files, b.files);
}

// Most tests seed a diary, turn encryption on, back up, change the diary and restore, then compare
// snapshots of rows and files. DiarySnapshot::take() reads the diary that is open at that moment,
// so where it stands among the steps decides what is being compared.
class TestEncryptedBackup : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> out;
    // Empty means the prompt was cancelled, which differs from typing an empty text.
    std::optional<QString> answer; // what the person types when asked

    NoteDao &notes() { return AppDB::instance().noteDao(); }
    QString assets() const { return AppPath::getAssetsDir(); }

    // Stands for another machine: the database is closed and the keys forgotten before a new
    // platform is installed, then an empty diary is opened there.
    void freshDiary()
    {
        AppDB::instance().close();
        DiaryEncryption::forgetAll();
        FakePlatform::install();
        awaitFuture(AppDB::instance().open());
    }

    void seed()
    {
        Note n{Note::Blank{}};
        n.id = 1;
        n.time = 1000;
        n.title = kTitle;
        n.content = kSentence + QStringLiteral("\n![](assets:///image/lake.png)");
        n.categoryId = 7;
        n.location = QStringLiteral(""); // the archive has no NULL for it
        awaitFuture(notes().restore({n}));
        Category c{Category::Blank{}};
        c.id = 7;
        c.time = 7;
        c.categoryName = kCategory;
        c.categoryDesc = QStringLiteral("");
        c.categoryCover = QStringLiteral("");
        awaitFuture(AppDB::instance().categoryDao().restore({c}));
        writeFile(assets() + "image/lake.png", pictureBytes());
    }

    // Uses a service of its own and waits for it, so the work is over before the service is
    // destroyed. An error in the future comes out of restore() as an exception, which the refusal
    // tests rely on.
    QString backup()
    {
        BackupService service;
        return awaitFuture(service.backupTo(out->path()));
    }
    void restore(const QString &file)
    {
        BackupService service;
        awaitFuture(service.restore(file));
    }
    void turnOn()
    {
        EncryptionService service;
        awaitFuture(service.turnOn(kPassphrase));
    }

    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Nothing of the diary in a file's bytes.
    static void verifyUnreadable(const QByteArray &bytes)
    {
        QVERIFY(!bytes.contains(kSentence.toUtf8()));
        QVERIFY(!bytes.contains(kTitle.toUtf8()));
        QVERIFY(!bytes.contains(kCategory.toUtf8()));
        // A slice from inside the picture, bytes 20000 to 24095, so more than the start of the
        // file is checked.
        QVERIFY(!bytes.contains(pictureBytes().mid(20000, 4096)));
        QVERIFY(!bytes.contains("data.json")); // not even the archive's entry names
    }

private slots:
    void init()
    {
        answer.reset();
        // The answer is read when the question is asked, so a test may set it after init. Until
        // then any question counts as cancelled.
        PassphrasePrompt::install([this](const QString &) { return answer; });
        out = std::make_unique<QTemporaryDir>();
        freshDiary();
    }
    void cleanup()
    {
        // The installed function holds a pointer to this object and must not stay behind.
        PassphrasePrompt::install({});
        AppDB::instance().close();
    }

    void sealedArchiveHoldsNothingReadable()
    {
        seed();
        turnOn();
        const QString zip = backup();
        QVERIFY(SealedFile::isSealed(zip));
        verifyUnreadable(read(zip));
        // The plain archive built on the way is gone; nothing is left in the working folder.
        QDirIterator it(AppPath::getWorkingRoot(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        // next() is called just when there is an entry, to name the leftover file in the failure
        // message.
        QVERIFY2(!it.hasNext(), qPrintable(it.hasNext() ? it.next() : QString()));

        // This diary holds the key: its own archive restores without a question.
        const DiarySnapshot expected = DiarySnapshot::take(assets());
        // Without this change the diary would already equal the snapshot, and a restore that did
        // nothing would pass. As no answer is set, a question for the passphrase would make the
        // restore fail.
        awaitFuture(notes().remove(1));
        restore(zip);
        compareSnapshots(DiarySnapshot::take(assets()), expected);
    }

    // On another machine the archive asks for its passphrase; a wrong one or none changes nothing.
    void anotherDiaryAsksForThePassphrase_data()
    {
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::addColumn<QString>("error");
        QTest::newRow("right") << std::optional<QString>(kPassphrase) << QString();
        // Differs from the real passphrase in its last digit alone.
        QTest::newRow("wrong") << std::optional<QString>(QStringLiteral("lake and sea 2025")) << QStringLiteral("密码不正确");
        QTest::newRow("cancelled") << std::optional<QString>() << QStringLiteral("需要加密密码");
    }
    void anotherDiaryAsksForThePassphrase()
    {
        QFETCH(std::optional<QString>, typed);
        QFETCH(QString, error);
        seed();
        turnOn();
        const QString zip = backup();
        // Taken before freshDiary(), while the first diary is still open; afterwards assets()
        // points to the new one.
        const DiarySnapshot written = DiarySnapshot::take(assets());

        freshDiary();
        // A note the archive does not hold: it must survive a refused restore and be gone after a
        // successful one.
        Note other{Note::Blank{}};
        other.id = 50;
        other.title = QStringLiteral("这台机器自己的");
        other.location = QStringLiteral("");
        awaitFuture(notes().restore({other}));
        const DiarySnapshot before = DiarySnapshot::take(assets());
        answer = typed;
        try {
            restore(zip);
            // Reached when nothing was thrown, which is right for the row without an expected
            // error.
            QVERIFY2(error.isEmpty(), "the restore went through");
            compareSnapshots(DiarySnapshot::take(assets()), written);
        } catch (const std::exception &e) {
            QCOMPARE(QString::fromUtf8(e.what()), error);
            compareSnapshots(DiarySnapshot::take(assets()), before);
        }
    }

    void changedArchiveIsRefused()
    {
        seed();
        turnOn();
        const QString zip = backup();
        QByteArray bytes = read(zip);
        // Flips one bit in the middle and keeps the length, for example 0x00 becomes 0x40, so the
        // change has to be found from the content.
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x40);
        writeFile(zip, bytes);
        // Makes the diary differ from the archive, so a restore that wrote anything before failing
        // would show in the comparison.
        awaitFuture(notes().remove(1));
        const DiarySnapshot before = DiarySnapshot::take(assets());
        QVERIFY_THROWS_EXCEPTION(std::exception, restore(zip));
        compareSnapshots(DiarySnapshot::take(assets()), before);
    }

    // Archives made before encryption was on, and after a new passphrase, still open.
    void olderArchivesStillRestore()
    {
        seed();
        // Made before turnOn(), so it is a plain zip; the restore below then runs with encryption
        // already on.
        const QString plain = backup();
        QVERIFY(!SealedFile::isSealed(plain));
        turnOn();
        const DiarySnapshot expected = DiarySnapshot::take(assets());
        awaitFuture(notes().remove(1));
        restore(plain);
        compareSnapshots(DiarySnapshot::take(assets()), expected);

        const QString sealed = backup();
        EncryptionService service;
        awaitFuture(service.changePassphrase(QStringLiteral("a brand new passphrase")));
        // Shows that the new passphrase has taken hold before the archive sealed under the old one
        // is tried.
        QVERIFY(DiaryEncryption::state().wrap->open(QStringLiteral("a brand new passphrase")));
        awaitFuture(notes().remove(1));
        restore(sealed); // same key: no question
        compareSnapshots(DiarySnapshot::take(assets()), expected);
    }
};

// The moc include has to follow the class, as Q_OBJECT is used in this .cpp file.
QTEST_MAIN(TestEncryptedBackup)
#include "test_encrypted_backup.moc"
