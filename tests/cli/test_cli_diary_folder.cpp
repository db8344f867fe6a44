// The diary folder as the command line finds and leaves it: which folders may become a diary, who
// may read what is in it, and what opening a damaged settings file says.
#include "support/cli_runner.h"
#include "support/fixture_files.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {
int modeOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// Every path under `root` (itself included) whose mode lets anyone but the owner in.
QStringList openToOthers(const QString &root)
{
    QStringList out;
    if (modeOf(root) & 077)
        out << root;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (modeOf(path) & 077)
            out << QStringLiteral("%1 (%2)").arg(path).arg(modeOf(path), 0, 8);
    }
    return out;
}

// Every path under `root` (itself included) with what a write would change: size, times, inode.
QStringList snapshot(const QString &root)
{
    QStringList out;
    const auto describe = [&out](const QString &path) {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
            out << QStringLiteral("%1 %2 %3 %4.%5 %6.%7")
                       .arg(path)
                       .arg(st.st_ino)
                       .arg(st.st_size)
                       .arg(st.st_mtim.tv_sec)
                       .arg(st.st_mtim.tv_nsec)
                       .arg(st.st_ctim.tv_sec)
                       .arg(st.st_ctim.tv_nsec);
    };
    describe(root);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        describe(it.next());
    out.sort();
    return out;
}

// The process's umask for the life of one test: the diary must not depend on it.
class LooseUmask {
public:
    LooseUmask() : m_old(::umask(022)) {}
    ~LooseUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};
} // namespace

class TestCliDiaryFolder : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QString home() const { return dir->path() + QStringLiteral("/diary"); }

private slots:
    void initTestCase() { QVERIFY2(QFileInfo(tavelleBinary()).isExecutable(), qPrintable(tavelleBinary())); }
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { dir.reset(); }

    // A folder with other things in it and no diary is refused untouched; anything a diary (or
    // a data folder prepared for one) holds is opened.
    void onlyEmptyFoldersOrDiariesBecomeADiary_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<bool>("opened");
        QTest::newRow("missing") << QStringList{} << true;
        QTest::newRow("empty") << QStringList{QStringLiteral("/")} << true;
        QTest::newRow("someone's files") << QStringList{QStringLiteral("notes.txt"), QStringLiteral("photos/a.jpg")}
                                         << false;
        QTest::newRow("only a hidden file") << QStringList{QStringLiteral(".bashrc")} << false;
        QTest::newRow("only a folder") << QStringList{QStringLiteral("src/")} << false;
        QTest::newRow("a diary") << QStringList{QStringLiteral("databases/note.db"), QStringLiteral("setting.box")}
                                 << true;
        QTest::newRow("a build settings file") << QStringList{QStringLiteral("app_config.json")} << true;
    }
    void onlyEmptyFoldersOrDiariesBecomeADiary()
    {
        QFETCH(QStringList, present);
        QFETCH(bool, opened);
        if (present.size() == 1 && present.first() == QLatin1String("/")) {
            QVERIFY(QDir().mkpath(home()));
        } else if (present.contains(QStringLiteral("databases/note.db"))) {
            // A real diary: made by a first run.
            QCOMPARE(runTavelle(home(), {QStringLiteral("add"), QStringLiteral("first")}).exitCode, 0);
        } else {
            for (const QString &p : present) {
                if (p.endsWith(QLatin1Char('/')))
                    QVERIFY(QDir().mkpath(home() + QLatin1Char('/') + p));
                else
                    writeFile(home() + QLatin1Char('/') + p, p == QLatin1String("app_config.json") ? "{}" : "mine");
            }
        }
        const QStringList before = QDir(home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        const CliRun r = runTavelle(home(), {QStringLiteral("add"), QStringLiteral("hello")});
        if (opened) {
            QVERIFY2(r.exitCode == 0, r.err.constData());
            QVERIFY(QFileInfo::exists(home() + QStringLiteral("/databases/note.db")));
        } else {
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains("holds other files and no Tavelle diary"), r.err.constData());
            QCOMPARE(QDir(home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        }
    }

    // Whatever the umask, the folder is 0700 and every file in it 0600, backups included; a folder
    // left open by an older version is mended when it is next opened.
    void theDiaryIsPrivate()
    {
        LooseUmask loose;
        QCOMPARE(runTavelle(home(), {QStringLiteral("add"), QStringLiteral("secret")}).exitCode, 0);
        QCOMPARE(runTavelle(home(), {QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("day_goal"),
                                     QStringLiteral("700")})
                     .exitCode,
                 0);
        writeFile(home() + QStringLiteral("/assets/image/a.png"), "png");
        QCOMPARE(runTavelle(home(), {QStringLiteral("list")}).exitCode, 0);
        QCOMPARE(modeOf(home()), 0700);
        QVERIFY(QFileInfo::exists(home() + QStringLiteral("/setting.box")));

        // As an older version under umask 022 left it.
        QDirIterator all(home(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (all.hasNext()) {
            const QString path = all.next();
            ::chmod(QFile::encodeName(path).constData(), QFileInfo(path).isDir() ? 0755 : 0644);
        }
        ::chmod(QFile::encodeName(home()).constData(), 0755);
        QCOMPARE(runTavelle(home(), {QStringLiteral("list")}).exitCode, 0);
        QCOMPARE(openToOthers(home()), QStringList());

        const QString backups = dir->path() + QStringLiteral("/backups");
        QVERIFY(QDir().mkpath(backups));
        const CliRun backup = runTavelle(home(), {QStringLiteral("backup"), backups});
        QVERIFY2(backup.exitCode == 0, backup.err.constData());
        const QString archive = QString::fromUtf8(backup.out).trimmed();
        QVERIFY2(QFileInfo(archive).isFile(), backup.out.constData());
        QCOMPARE(modeOf(archive), 0600);
        QCOMPARE(openToOthers(home()), QStringList());
    }

    // Commands that only read leave the folder exactly as it was: no open marker, no lock or log
    // file made, nothing touched.
    void readingLeavesTheFolderAsItWas_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("list") << QStringList{"list"};
        QTest::newRow("list --trash") << QStringList{"list", "--trash"};
        QTest::newRow("list --category") << QStringList{"list", "--category", "-1"};
        QTest::newRow("search") << QStringList{"search", "读"};
        QTest::newRow("search a month") << QStringList{"search", "--year", "2021", "--month", "3", "读"};
        QTest::newRow("settings") << QStringList{"settings"};
        QTest::newRow("stats") << QStringList{"stats", "--view", "year"};
    }
    void readingLeavesTheFolderAsItWas()
    {
        QFETCH(QStringList, args);
        // 2021-03-15 12:00 local time: inside the month searched above.
        const QString time = QString::number(QDateTime(QDate(2021, 3, 15), QTime(12, 0)).toMSecsSinceEpoch());
        const CliRun added = runTavelle(home(), {"add", "--time", time, "读书"});
        QVERIFY2(added.exitCode == 0, added.err.constData());
        const QStringList before = snapshot(home());
        QVERIFY(before.filter(QStringLiteral("note.db-open")).isEmpty());

        const CliRun r = runTavelle(home(), args);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(r.out.count('\n'), args.contains(QStringLiteral("--trash")) ? 0 : 1);
        QCOMPARE(snapshot(home()), before);
    }

    // Damage at the end of a settings file is cut only after a byte-exact copy is kept, and the
    // command line says so on stderr, naming the copy.
    void aRepairedSettingsFileIsNamedWithItsCopy()
    {
        QCOMPARE(runTavelle(home(), {QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("day_goal"),
                                     QStringLiteral("700")})
                     .exitCode,
                 0);
        const QString box = home() + QStringLiteral("/setting.box");
        QByteArray bytes = readFile(box);
        QVERIFY(bytes.size() > 8);
        bytes[bytes.size() - 2] = char(bytes[bytes.size() - 2] ^ 0x01); // one flipped bit in the last frame
        writeFile(box, bytes);

        // A command that writes opens the store (one that only reads notes does not).
        const CliRun r = runTavelle(home(), {QStringLiteral("add"), QStringLiteral("after the damage")});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QStringList copies = QDir(home()).entryList({QStringLiteral("setting.box.damaged-*")}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(readFile(home() + QLatin1Char('/') + copies.first()), bytes);
        QVERIFY2(r.err.contains("tavelle: repaired settings file "), r.err.constData());
        QVERIFY2(r.err.contains(copies.first().toUtf8()), r.err.constData());

        // Repaired once: the next run is quiet.
        const CliRun again = runTavelle(home(), {QStringLiteral("add"), QStringLiteral("again")});
        QCOMPARE(again.exitCode, 0);
        QVERIFY2(!again.err.contains("repaired"), again.err.constData());
    }
};

QTEST_GUILESS_MAIN(TestCliDiaryFolder)
#include "test_cli_diary_folder.moc"
