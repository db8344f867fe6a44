/*
 * Runs the built app as child processes and checks its command line, its exit codes and how a
 * second start hands over to the first. The parser and the naming of sockets are also tested
 * directly, in this process. Test and apps share one temporary XDG_RUNTIME_DIR, so the socket path
 * worked out here can be used to reach an app started there. The processes started through
 * launch() are kept in one list and killed after each test.
 */
#include "command_line.h"
#include "single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The built app as a launcher starts it: its command line, and one window per diary folder.
class TestDaylumePc : public QObject {
    Q_OBJECT
    QTemporaryDir runtime; // XDG_RUNTIME_DIR of the test and the apps it starts
    // Both folders are declared before the process list, so at destruction the processes go first
    // and the folders they use are removed afterwards.
    QTemporaryDir homes;
    std::vector<std::unique_ptr<QProcess>> running;

    // TAVELLE_BINARY_DIR has to be set by whoever runs the test; without it the path starts at the
    // root folder and the app does not start.
    static QString binary()
    {
        return qEnvironmentVariable("TAVELLE_BINARY_DIR") + QStringLiteral("/runner/daylume_pc");
    }
    QString home(const QString &name) const { return homes.filePath(name); }

    QProcessEnvironment environment() const
    {
        // Starts from the caller's environment and replaces what would tie the app to the user's
        // own setup: a TAVELLE_HOME is dropped, and runtime and config folders point into
        // temporary ones.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("TAVELLE_HOME"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), homes.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The hand-over lines are debug logging, off unless asked for.
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tavelle.app.debug=true"));
        return env;
    }
    QProcess *launch(const QString &diary)
    {
        // Qt writes its log to stderr by default, so the channels are merged and a single read of
        // standard output sees log lines too. The returned pointer is owned by the list and is
        // valid until cleanup().
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(binary(), {QStringLiteral("--home"), diary});
        running.push_back(std::move(process));
        return running.back().get();
    }
    // Started, holding the diary and answering on its socket; null when it never got there.
    QProcess *launchFirst(const QString &diary)
    {
        QProcess *app = launch(diary);
        // The predicate is polled for up to two minutes. An app that dies early is noticed only
        // when that time is up, because a failed probe just means another try.
        const QString socket = SingleInstance(diary).socketPath();
        return QTest::qWaitFor([&] { return answering(app, socket); }, 120000) ? app : nullptr;
    }
    static bool answering(QProcess *app, const QString &socket)
    {
        // An open socket is not enough: the process started here must itself be alive, or another
        // one could be answering at that path.
        if (app->state() != QProcess::Running)
            return false;
        QLocalSocket probe;
        probe.connectToServer(socket);
        return probe.waitForConnected(1000);
    }
    // A second start for `diary`: it must leave at once with 0 and the first one take the request.
    void expectBroughtToFront(QProcess *first, const QString &diary)
    {
        // A failed check in this helper returns from the helper alone; the calling test goes on,
        // though it is already marked as failed.
        QProcess *second = launch(diary);
        QVERIFY(second->waitForFinished(120000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(second->readAllStandardOutput().contains("already open"));
        // Reading empties the process's buffer, and the line may come in pieces, so the output is
        // gathered over the retries and the whole of it searched each time.
        QByteArray log;
        QTRY_VERIFY_WITH_TIMEOUT((log += first->readAllStandardOutput()).contains("brought to the front"), 60000);
        QCOMPARE(first->state(), QProcess::Running);
    }

private slots:
    // Changes this process's own environment, since SingleInstance objects made in the test have
    // to see the same runtime folder as the apps.
    void initTestCase() { qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8()); }
    void cleanup()
    {
        // Waits for the end of each process before clearing the list, as destroying a QProcess
        // that still runs gives a warning and blocks there instead.
        for (auto &process : running) {
            process->kill();
            process->waitForFinished(30000);
        }
        running.clear();
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("error");
        using A = CommandLine::Action;
        QTest::newRow("nothing") << QStringList{} << int(A::Run) << "" << "";
        QTest::newRow("home") << QStringList{"--home", "/d"} << int(A::Run) << "/d" << "";
        QTest::newRow("home=") << QStringList{"--home=/d"} << int(A::Run) << "/d" << "";
        // -platform takes a value and -reverse takes none, so "offscreen" has to be passed over as
        // a value and not reported as a stray word, as "notes" is below.
        QTest::newRow("Qt's own options") << QStringList{"-platform", "offscreen", "-reverse", "--home", "/d"}
                                          << int(A::Run) << "/d" << "";
        QTest::newRow("help wins") << QStringList{"--version", "-h"} << int(A::Help) << "" << "";
        QTest::newRow("version") << QStringList{"--version"} << int(A::Version) << "" << "";
        QTest::newRow("home without folder") << QStringList{"--home"} << int(A::Error) << "" << "--home needs a folder";
        QTest::newRow("empty home") << QStringList{"--home="} << int(A::Error) << "" << "--home needs a folder";
        QTest::newRow("home twice") << QStringList{"--home", "/a", "--home", "/b"} << int(A::Error) << ""
                                    << "--home given twice";
        QTest::newRow("unknown") << QStringList{"--bogus"} << int(A::Error) << "" << "unknown option --bogus";
        QTest::newRow("stray word") << QStringList{"notes"} << int(A::Error) << "" << "unexpected argument notes";
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, home);
        QFETCH(QString, error);
        const CommandLine c = CommandLine::parse(arguments);
        QCOMPARE(int(c.action), action);
        QCOMPARE(c.home, home);
        QCOMPARE(c.error, error);
    }

    // One diary, one name: through a link or not, before the first start made the folder or after.
    void socketNameFollowsTheFolderThroughLinks()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("link"))));
        const QString real = dir.filePath(QStringLiteral("real/diary"));
        // The first key is taken while "real" exists but "diary" inside it does not. A canonical
        // path of the whole folder cannot be had then, yet the key must equal the one computed
        // once the folder is there.
        const QString key = SingleInstance::keyFor(dir.filePath(QStringLiteral("link/diary")));
        QCOMPARE(SingleInstance::keyFor(real), key);
        QVERIFY(QDir().mkpath(real));
        QCOMPARE(SingleInstance::keyFor(dir.filePath(QStringLiteral("link/diary"))), key);
        QCOMPARE(SingleInstance::keyFor(real + QStringLiteral("/")), key);
        QVERIFY(SingleInstance::keyFor(dir.filePath(QStringLiteral("real/other"))) != key);
    }

    // --help, --version and a wrong option answer on the terminal, without any display.
    void answersWithoutADisplay()
    {
        // Takes out the offscreen platform that environment() put in, along with the two display
        // variables, so a start that tried to open a window would find nothing to open it on.
        QProcessEnvironment env = environment();
        for (const QString &name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(name);
        // Unlike launch(), this leaves the channels apart, so a test can tell that an error went
        // to stderr and that standard output stayed empty.
        const auto run = [&env](const QStringList &args) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(binary(), args);
            p.waitForFinished(60000);
            return std::tuple{p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
        };
        auto [rc, out, err] = run({QStringLiteral("--version")});
        QCOMPARE(rc, 0);
        QCOMPARE(out, QByteArray("Tavelle " TAVELLE_TEST_VERSION "\n"));
        std::tie(rc, out, err) = run({QStringLiteral("--help")});
        QCOMPARE(rc, 0);
        QVERIFY(out.startsWith("Usage: daylume_pc [--home DIR]\n"));
        QVERIFY(out.contains("--home DIR"));
        std::tie(rc, out, err) = run({QStringLiteral("--bogus")});
        QCOMPARE(rc, 2);
        QVERIFY(out.isEmpty());
        QCOMPARE(err, QByteArray("daylume_pc: unknown option --bogus (see --help)\n"));
    }

    void secondStartBringsTheFirstWindowForwardAndLeaves()
    {
        const QString diary = home(QStringLiteral("one"));
        QProcess *first = launchFirst(diary);
        QVERIFY(first);
        expectBroughtToFront(first, diary);
        // Another diary folder is another window.
        const QString other = home(QStringLiteral("two"));
        QProcess *second = launchFirst(other);
        QVERIFY(second);
        QCOMPARE(first->state(), QProcess::Running);
        QCOMPARE(second->state(), QProcess::Running);
        QVERIFY(SingleInstance(diary).socketPath() != SingleInstance(other).socketPath());
    }

    // A crash leaves the lock and the socket file behind; the next start takes both over.
    void staleSocketAfterACrashDoesNotBlockTheNextStart()
    {
        const QString diary = home(QStringLiteral("crash"));
        QProcess *crashed = launchFirst(diary);
        QVERIFY(crashed);
        // On Unix kill() sends SIGKILL, which a process cannot catch, so no cleanup code runs and
        // both files stay where they were.
        crashed->kill();
        QVERIFY(crashed->waitForFinished(30000));
        const SingleInstance names(diary);
        QVERIFY(QFileInfo::exists(names.socketPath()));
        QVERIFY(QFileInfo::exists(names.lockPath()));

        QProcess *next = launchFirst(diary);
        QVERIFY(next);
        // A running process is not proof enough: the new app must also have taken over the socket,
        // which a further start shows by reaching it.
        expectBroughtToFront(next, diary);
    }
};

QTEST_GUILESS_MAIN(TestDaylumePc)
#include "test_daylume_pc.moc"
