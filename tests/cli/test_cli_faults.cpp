// The command line when the diary's storage fails or its input is hostile: one line naming the
// cause, exit 1 (2 for wrong usage), no crash on the way out, and nothing changed.
#include "platform/diary_lock.h"
#include "support/cli_runner.h"
#include "support/fake_platform.h"
#include "support/fixture_files.h"
#include "support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {
using Run = CliRun;
} // namespace

// Every data row gets its own temporary folder from init(), runs the real binary on a diary inside
// it through tavelle(), and judges the run by exit code, stdout and stderr. The state afterwards
// is read back with another run of the binary, listed(), or straight from the database file. The
// fixtures a case needs (damaged bytes, a full disk, a held lock) are set up between those runs.
class TestCliFaults : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    // Only a name below the temporary folder: init() does not create it, so the first command
    // starts without a diary.
    QString home() const { return dir->path() + QStringLiteral("/diary"); }
    QString dbPath() const { return home() + QStringLiteral("/databases/note.db"); }

    Run tavelle(const QStringList &args, const QByteArray &input = {}) { return runTavelle(home(), args, input); }

    QList<Json> listed()
    {
        // A failed list ends the whole test program through qFatal, because the QtTest check
        // macros return without a value and cannot stand in a function that returns a list.
        const Run r = tavelle({"list"});
        if (r.exitCode != 0)
            qFatal("list failed: %s", r.err.constData());
        QList<Json> notes;
        // The output ends in a line break, so the last piece of the split is empty. Json::parse
        // would throw on it.
        for (const QByteArray &line : r.out.split('\n'))
            if (!line.isEmpty())
                notes << Json::parse(line.toStdString());
        return notes;
    }

    // The error lines among stderr's diagnostic lines.
    static QByteArrayList errorLines(const QByteArray &err)
    {
        QByteArrayList lines;
        // The prefix separates the program's own error line from other diagnostics on stderr,
        // which the cases tolerate and do not count.
        for (const QByteArray &line : err.split('\n'))
            if (line.startsWith("tavelle: "))
                lines << line;
        return lines;
    }

    // A failure: exit 1, nothing on stdout, one error line on stderr that names `cause`.
    static void expectFailure(const Run &r, const char *cause)
    {
        // A failed check marks the case as failed but returns only from this helper, so the caller
        // still runs on.
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.isEmpty());
        const QByteArrayList errors = errorLines(r.err);
        // The count is checked before first() is used below, since first() must not be called on
        // an empty list.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(cause), r.err.constData());
    }

private slots:
    void initTestCase()
    {
        // A failure in initTestCase stops every case, so a binary that was not built gives one
        // clear message and not a failure per row.
        QVERIFY2(QFileInfo(tavelleBinary()).isExecutable(), qPrintable(tavelleBinary() + " is not built"));
        FakePlatform::install();
    }
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void cleanup()
    {
        // Runs after failed cases too, so a lock taken by aDiaryBeingRestoredIsNamed cannot reach
        // the next case when that one stops before its own release.
        DiaryLock::release();
        dir.reset();
    }

    void damagedDatabaseFailsCleanlyAndStaysAsItWas_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("not a database") << "garbage";
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("a folder") << "folder";
    }
    void damagedDatabaseFailsCleanlyAndStaysAsItWas()
    {
        QFETCH(QString, damage);
        // 40 notes of about 2000 characters, three bytes each in UTF-8, are some 240 000 bytes of
        // text, far more than one database page, so halving the file cuts through a database of
        // real size.
        for (int i = 0; i < 40; ++i)
            QCOMPARE(tavelle({"add", QString(2000, QChar(u'记')) + QString::number(i)}).exitCode, 0);
        QByteArray before;
        if (damage == QLatin1String("garbage")) {
            // A SQLite database starts with a fixed text header, which 8192 equal bytes cannot
            // match.
            before = QByteArray(8192, '\x5a');
            writeFile(dbPath(), before);
        } else if (damage == QLatin1String("truncated")) {
            // The size is asked while the file is still whole, so the left half of its bytes is
            // kept and written back over it.
            before = readFile(dbPath()).left(QFileInfo(dbPath()).size() / 2);
            writeFile(dbPath(), before);
        } else {
            // mkpath cannot make a folder where a file stands, so the database file goes first.
            QVERIFY(QFile::remove(dbPath()));
            QVERIFY(QDir().mkpath(dbPath()));
        }
        // Reading and writing commands run one after another on the same damage, so a command that
        // repaired or replaced the file would show up in the next one or in the comparison below.
        for (const QStringList &args : {QStringList{"list"}, QStringList{"add", "x"}, QStringList{"search", "x"}}) {
            const Run r = tavelle(args);
            expectFailure(r, "damaged");
        }
        // A folder has no bytes to compare, and `before` stays empty in this row. That it is still
        // a folder is the check.
        if (damage == QLatin1String("folder"))
            QVERIFY(QFileInfo(dbPath()).isDir());
        else
            QCOMPARE(readFile(dbPath()), before);
    }

    void fullDiskNamesTheCauseAndLosesNothing()
    {
        // The diary folder gets a disk of its own with 2 * 1024 * 1024 = 2 097 152 bytes, so it
        // can be filled without touching the machine's real disk.
        SmallDisk disk(home(), 2 * 1024 * 1024);
        // Mounting may not be permitted where the tests run. That skips the case and does not fail
        // it.
        if (!disk.isMounted())
            QSKIP(qPrintable("cannot mount a small disk here: " + disk.error()));
        QCOMPARE(tavelle({"add", "before the disk filled"}).exitCode, 0);
        // Filled only after the first note is stored, so there is something that could be lost.
        disk.fill();
        // Reading writes nothing, so it needs no room.
        const Run read = tavelle({"list"});
        QVERIFY2(read.exitCode == 0, read.err.constData());
        // list prints one line for each note, so one line break means one note.
        QCOMPARE(read.out.count('\n'), 1);
        // 30 000 characters of three bytes each need about 90 000 bytes.
        expectFailure(tavelle({"add", QString(30000, QChar(u'满'))}), "the disk is full");
        disk.release();
        const QList<Json> notes = listed();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().at("content").get<std::string>(), std::string("before the disk filled"));
    }

    // Another process has the diary to itself (restoring it): after a short wait, the command gives
    // up naming the cause and changes nothing.
    void aDiaryBeingRestoredIsNamed()
    {
        QCOMPARE(tavelle({"add", "kept"}).exitCode, 0);
        DiaryLock::acquire(home());
        DiaryLock::share();
        // The result has to stay in a named variable: a temporary would be destroyed at the end of
        // this statement, before the command below runs.
        const DiaryLock::Restore restoring = DiaryLock::exclusiveForRestore();
        expectFailure(tavelle({"add", "refused"}), "in use");
        // Released before listed(), which starts the binary again and must not find the diary
        // still held.
        DiaryLock::release();
        QCOMPARE(listed().size(), 1);
    }

    void addReadsLongContentFromStandardInput()
    {
        // About 450 000 bytes in UTF-8, more than Linux accepts as a single argument and more than
        // a pipe usually holds at once, so the program has to read until the end of input. The
        // final line break belongs to the content and must come back too.
        const QString content = QString(150000, QChar(u'长')) + QStringLiteral("\n- end ✍\n");
        const Run r = tavelle({"add", "--title", "stdin", "-"}, content.toUtf8());
        QCOMPARE(r.exitCode, 0);
        const QList<Json> notes = listed();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(QString::fromStdString(notes.first().at("content").get<std::string>()), content);
    }

    // Bytes no QString can carry reach the program through a shell: arguments that are not UTF-8
    // and a closed standard input are refused, not stored as replacement characters or as what
    // some file opened later under number 0 holds.
    void rawArgumentsAndClosedInputAreRefused_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QByteArray>("cause");
        // The cause counts arguments after the program name: --home is 1, its folder 2, add 3 and
        // the content 4. With --title before it, the title in the next row is 5. The byte \377
        // occurs nowhere in UTF-8, and \300\200 is an overlong form of NUL that UTF-8 forbids.
        QTest::newRow("content not UTF-8") << R"sh("$0" --home "$1" add "$(printf 'ab\377')")sh" << QByteArray("argument 4");
        QTest::newRow("title not UTF-8") << R"sh("$0" --home "$1" add --title "$(printf '\300\200')" x)sh"
                                         << QByteArray("argument 5");
        QTest::newRow("closed standard input") << R"sh("$0" --home "$1" add - <&-)sh" << QByteArray("standard input is closed");
    }
    void rawArgumentsAndClosedInputAreRefused()
    {
        QFETCH(QString, script);
        QFETCH(QByteArray, cause);
        QCOMPARE(tavelle({"add", "--time", "1700000000000", "kept"}).exitCode, 0);
        QProcess sh;
        // After -c and the script, sh takes the following words as $0 and $1, which is how the
        // rows reach the binary and the diary folder without quoting the paths into the script.
        sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, tavelleBinary(), home()});
        QVERIFY(sh.waitForFinished(120000));
        const QByteArray err = sh.readAllStandardError();
        QCOMPARE(sh.exitCode(), 2);
        QVERIFY(sh.readAllStandardOutput().isEmpty());
        QCOMPARE(errorLines(err).size(), 1);
        QVERIFY2(errorLines(err).first().contains(cause), err.constData());
        const QList<Json> notes = listed();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().at("content").get<std::string>(), std::string("kept"));
    }

    // Title, content and place the user did not give are stored as "", as the app stores them, so
    // a backup and its restore give back the same rows.
    void omittedTextFieldsAreEmptyNotNull()
    {
        QCOMPARE(tavelle({"add", "x"}).exitCode, 0);
        {
            // The inner block destroys the query and the connection object before removeDatabase
            // below. Qt warns about a connection that is removed while still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
            db.setDatabaseName(dbPath());
            QVERIFY(db.open());
            QSqlQuery q(db);
            // SQLite keeps NULL and '' apart, and a null QString bound to a query is stored as
            // NULL, so the difference is easy to lose and only visible in the table itself.
            QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM note WHERE title IS NULL OR content IS NULL "
                                          "OR location IS NULL")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 0);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    }

    // Hostile values end in a clear error or a sound result, never a crash or a changed diary.
    void hostileInput_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stored"); // the content that must be listed afterwards, or empty
        // The largest signed 64-bit number, so it parses as a time and has to be refused by its
        // range.
        QTest::newRow("time in year 292278994") << QStringList{"add", "--time", "9223372036854775807", "x"}
                                                << QByteArray() << 2 << "";
        // 1900 begins at -2208988800000 in UTC. This is 86400000 ms less, a whole day, so it lies
        // in 1899 in every time zone.
        QTest::newRow("time before 1900") << QStringList{"add", "--time", "-2209075200000", "x"} << QByteArray() << 2
                                          << "";
        // Its negation does not fit in 64 bits, so code that flips the sign before checking the
        // range would overflow.
        QTest::newRow("time of the smallest integer")
            << QStringList{"add", "--time", "-9223372036854775808", "x"} << QByteArray() << 2 << "";
        QTest::newRow("time overflowing 64 bits") << QStringList{"add", "--time", "99999999999999999999", "x"}
                                                  << QByteArray() << 2 << "";
        // Midnight UTC on 31 December 9999, the accepted side of the upper range.
        QTest::newRow("time in 9999") << QStringList{"add", "--time", "253402214400000", "x"} << QByteArray() << 0
                                      << "x";
        QTest::newRow("invalid UTF-8 on standard input") << QStringList{"add", "-"} << QByteArray("ab\xff\xfe", 4) << 2
                                                         << "";
        // The lengths are given because a C string would end at the NUL. All three bytes must be
        // stored.
        QTest::newRow("NUL bytes on standard input")
            << QStringList{"add", "-"} << QByteArray("a\0b", 3) << 0 << QString::fromUtf8("a\0b", 3);
        QTest::newRow("quotes and SQL") << QStringList{"add", "--title", "'); DROP TABLE note;--", "\"x\" 'y'"}
                                        << QByteArray() << 0 << "\"x\" 'y'";
        QTest::newRow("path-like content") << QStringList{"add", "../../etc/passwd"} << QByteArray() << 0
                                           << "../../etc/passwd";
        // The -- ends the options, so -5 is read as an id. It is a well-formed number that fits no
        // note, hence exit 1 and not 2, as with the largest id below.
        QTest::newRow("negative id") << QStringList{"trash", "--", "-5"} << QByteArray() << 1 << "";
        QTest::newRow("largest id") << QStringList{"purge", "9223372036854775807"} << QByteArray() << 1 << "";
        QTest::newRow("path-like category") << QStringList{"list", "--category", "../1"} << QByteArray() << 2 << "";
        QTest::newRow("year 99999") << QStringList{"search", "--year", "99999", "--month", "1", "x"} << QByteArray()
                                    << 2 << "";
        // % and _ are wildcards in SQL LIKE. The row checks the exit code and the unchanged diary,
        // not what the search finds.
        QTest::newRow("wildcards in keywords") << QStringList{"search", "%_'\""} << QByteArray() << 0 << "";
    }
    void hostileInput()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, stored);
        QCOMPARE(tavelle({"add", "--time", "1700000000000", "kept"}).exitCode, 0);
        const Run r = tavelle(args, input);
        QVERIFY2(r.exitCode == exitCode, r.err.constData());
        if (exitCode != 0) {
            QVERIFY(r.out.isEmpty());
            QCOMPARE(errorLines(r.err).size(), 1);
        }
        QList<QString> contents;
        for (const Json &n : listed())
            contents << QString::fromStdString(n.at("content").get<std::string>());
        QList<QString> expected{QStringLiteral("kept")};
        if (!stored.isEmpty())
            expected.prepend(stored);
        // Both sides are sorted, so the case does not depend on where list puts a note dated 9999
        // or now relative to "kept".
        std::sort(contents.begin(), contents.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(contents, expected);
    }
};

// The main function runs without a GUI application, so no display is needed. The moc output is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCliFaults)
#include "test_cli_faults.moc"
