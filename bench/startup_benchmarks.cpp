/*
 * Starts programs as separate processes on a private X display and measures how long they take to
 * write a given line to stderr, or how much memory the app holds once its list is loaded. Homes
 * prepares a data folder for each diary size, and Started runs one process and closes it again.
 * The timed and memory functions combine the two. Display and folders are made on first use and
 * shared by the rows until releaseStartupBenchmarks drops them.
 */
#include "startup_benchmarks.h"

#include "bench_diary.h"

#include "dao/app_db.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

// Limits each single wait, not a whole benchmark.
constexpr int kWaitMs = 60000;
// These three are searched for as parts of a line, so they must match what the started programs
// write, character for character. Two of them end before the value that follows the equals sign.
const QString kFirstFrame = QStringLiteral("first frame shown");
const QString kStoreShown = QStringLiteral("note list from the store = ");
const QString kFirstCards = QStringLiteral("first cards shown = ");

// Needs a running QCoreApplication. The other two paths are built from it, so the app is looked
// for relative to the bench program, not to the current directory.
QString binDir() { return QCoreApplication::applicationDirPath(); }
QString app() { return binDir() + QStringLiteral("/../runner/daylume_pc"); }
QString bareWindow() { return binDir() + QStringLiteral("/bench_bare_window"); }

std::runtime_error failure(const QString &text) { return std::runtime_error(text.toStdString()); }

// One X server for every row, on a display number nobody uses.
class PrivateDisplay {
public:
    static PrivateDisplay &instance()
    {
        // Created on the first call, so a run without startup rows starts no X server.
        static PrivateDisplay display;
        return display;
    }
    QString name()
    {
        // The server starts when a name is first asked for, and later calls reuse it.
        if (!m_server)
            start();
        return m_name;
    }
    void stop()
    {
        // Does nothing if no server was started. Afterwards m_server is empty, so another call to
        // name() would start a new one.
        if (!m_server)
            return;
        m_server->terminate();
        if (!m_server->waitForFinished(10000))
            m_server->kill();
        m_server.reset();
    }

private:
    void start()
    {
        // Tries the display numbers 140 to 239 in turn.
        for (int n = 140; n < 240; ++n) {
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            // Either file marks the number as taken: the socket by a listening server, the lock by
            // one that claims the display.
            if (QFile::exists(socket) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            auto server = std::make_unique<QProcess>();
            server->setStandardOutputFile(QProcess::nullDevice());
            server->setStandardErrorFile(QProcess::nullDevice());
            server->start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(n), QStringLiteral("-nolisten"),
                                                   QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                                   QStringLiteral("1600x1000x24")});
            // Throws instead of trying the next number, since a program that cannot be started
            // will not start under another one either.
            if (!server->waitForStarted(10000))
                throw failure(QStringLiteral("cannot start Xvfb (install the xvfb package)"));
            QElapsedTimer waited;
            waited.start();
            // The socket shows that clients can connect. The loop also ends when the server exits,
            // so a lost race does not cost the full 20 seconds.
            while (!QFile::exists(socket) && server->state() == QProcess::Running && waited.elapsed() < 20000)
                QThread::msleep(20);
            if (!QFile::exists(socket))
                continue; // lost a race for the number, or it failed: try the next one
            // Kept only now that the display answers. On the continue above, the local pointer
            // destroys the QProcess, which also kills a server still running.
            m_server = std::move(server);
            m_name = QStringLiteral(":%1").arg(n);
            return;
        }
        throw failure(QStringLiteral("no free display number for Xvfb"));
    }

    std::unique_ptr<QProcess> m_server;
    QString m_name;
};

// A program started on the private display, read line by line from its stderr; asked to quit
// (SIGTERM, which the app answers with a clean close) when it goes.
class Started {
public:
    // Returns once the process runs, with the clock already going. Throws if it could not be
    // started.
    explicit Started(const QString &program, const QStringList &args = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), PrivateDisplay::instance().name());
        // Set explicitly so that the program opens real X windows even when the bench itself runs
        // on another Qt platform.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Turns on the debug output of two log categories; the variable after it sends Qt's log to
        // stderr, the channel waitFor reads.
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tavelle.app.debug=true\ntavelle.ui.debug=true"));
        env.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        m_process.setProcessEnvironment(env);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setReadChannel(QProcess::StandardError);
        // Started before the launch, so creating the process and loading its libraries count as
        // start time.
        m_timer.start();
        m_process.start(program, args);
        if (!m_process.waitForStarted(kWaitMs))
            throw failure(QStringLiteral("cannot start ") + program);
    }
    ~Started()
    {
        // Waits for the process to be gone, because the next start may use the same home. One that
        // ignores the request for kWaitMs is killed, and the last wait then collects it.
        m_process.terminate();
        if (!m_process.waitForFinished(kWaitMs))
            m_process.kill();
        m_process.waitForFinished(kWaitMs);
    }
    Started(const Started &) = delete;
    Started &operator=(const Started &) = delete;

    // Seconds from the start until a line holding `piece` was written.
    double waitFor(const QString &piece)
    {
        // Lines are consumed as they are read, up to and including the match. To wait for several
        // markers on one process, ask for them in the order they are written.
        for (;;) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine());
                if (line.contains(piece))
                    return double(m_timer.nsecsElapsed()) / 1e9;
            }
            // Reached once all complete lines are read. The limit applies to each silence, so a
            // program that keeps writing may take longer than kWaitMs in total.
            if (m_process.state() != QProcess::Running || !m_process.waitForReadyRead(kWaitMs))
                throw failure(QStringLiteral("%1 ended or hung before \"%2\"").arg(m_process.program(), piece));
        }
    }
    // Resident set size now, in bytes.
    qint64 rss() const
    {
        // Linux only. A line "VmRSS: 51200 kB" loses its six-character label, and its number times
        // 1024 gives 52428800 bytes.
        QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            throw failure(QStringLiteral("cannot read the app's memory"));
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
        throw failure(QStringLiteral("no VmRSS"));
    }

private:
    QProcess m_process;
    QElapsedTimer m_timer;
};

// Homes of their own: the app writes its first-start note and settings there, never into the
// diaries the other rows share.
class Homes {
public:
    // One set of homes for all rows, so a folder is prepared once and then started from many
    // times.
    static Homes &instance()
    {
        static Homes homes;
        return homes;
    }
    QString empty()
    {
        root();
        const QString home = m_root->filePath(QStringLiteral("empty"));
        // The folder's existence stands for a finished preparation, so later calls return at once.
        if (!QFile::exists(home)) {
            QDir().mkpath(home);
            // Leaving this block destroys the process object and so waits for the app to close
            // before the home is handed out.
            Started first(app(), {QStringLiteral("--home"), home}); // the first start's own work, untimed
            first.waitFor(kStoreShown);
        }
        return home;
    }
    QString full(int count)
    {
        root();
        const QString home = m_root->filePath(QStringLiteral("notes-%1").arg(count));
        if (!QFile::exists(home)) {
            // Loads or makes the diary with that many notes. The text is counted right after,
            // while those notes are the current ones.
            BenchDiary::instance().use(count);
            m_textBytes[count] = countTextBytes();
            QDir().mkpath(home + QStringLiteral("/databases"));
            // Closed first, so the file alone holds every row.
            AppDB::instance().close();
            const bool copied = QFile::copy(BenchDiary::instance().dbPath(), home + QStringLiteral("/databases/note.db"));
            // Opened again before the copy's result is checked, so a failed copy does not leave
            // the other benchmarks with a closed database.
            AppDB::instance().open().waitForFinished();
            if (!copied)
                throw failure(QStringLiteral("cannot copy the diary"));
            // As with the empty home, one untimed start gets the first-run work out of the way.
            Started first(app(), {QStringLiteral("--home"), home});
            first.waitFor(kStoreShown);
        }
        return home;
    }
    // UTF-8 bytes of every note's text fields; counted while the diary is made, so rows of
    // several sizes do not generate a diary again.
    qint64 textBytes(int count)
    {
        // Makes sure the size was counted, since at() below throws for a count that full() has not
        // prepared.
        full(count);
        return m_textBytes.at(count);
    }
    void release()
    {
        // Removes the folders from disk. The sizes go with them, as both are filled in together by
        // full().
        m_root.reset();
        m_textBytes.clear();
    }

private:
    void root()
    {
        if (!m_root)
            m_root = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tavelle-start-XXXXXX"));
        if (!m_root->isValid())
            throw failure(QStringLiteral("cannot create a temporary folder"));
    }
    static qint64 countTextBytes()
    {
        // Counted in UTF-8, so a Chinese word of two characters adds six bytes.
        qint64 bytes = 0;
        for (const Note &n : BenchDiary::instance().notes())
            bytes += n.title.toUtf8().size() + n.content.toUtf8().size() + n.location.toUtf8().size() +
                     n.mood.toUtf8().size() + n.moodLevel.toUtf8().size();
        return bytes;
    }

    std::unique_ptr<QTemporaryDir> m_root;
    std::map<int, qint64> m_textBytes;
};

// The home comes as a function, so it is prepared when the row runs and not at registration. An
// empty function means that the program gets no --home argument, as for the bare window.
void timed(benchmark::State &state, const std::function<QString()> &home, const QString &program, const QString &line)
{
    try {
        // Called before the loop, which keeps copying a diary out of the measurement.
        const QString dir = home ? home() : QString();
        for (auto _ : state) {
            Started started(program, dir.isEmpty() ? QStringList() : QStringList{QStringLiteral("--home"), dir});
            // The time is the one waitFor returns. Closing the program happens afterwards, when
            // started leaves scope, and is not counted.
            state.SetIterationTime(started.waitFor(line));
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

// Resident memory once the store is loaded and listed, median of five starts.
qint64 medianRss(const QString &home)
{
    std::vector<qint64> sizes;
    for (int i = 0; i < 5; ++i) {
        // Scoped to the loop body, so each process has ended before the next one starts on the
        // same home.
        Started started(app(), {QStringLiteral("--home"), home});
        started.waitFor(kStoreShown);
        sizes.push_back(started.rss());
    }
    std::sort(sizes.begin(), sizes.end());
    // The middle of five: 210, 205, 230, 208 and 211 sort to 205, 208, 210, 211, 230, which gives
    // 210.
    return sizes[2];
}

void memory(benchmark::State &state)
{
    try {
        const int count = int(state.range(0));
        // Full and empty homes and the text size are prepared ahead of the loop, which then does
        // nothing but start the app and read its memory.
        const QString full = Homes::instance().full(count);
        const QString empty = Homes::instance().empty();
        const qint64 text = Homes::instance().textBytes(count);
        for (auto _ : state) {
            const qint64 ours = medianRss(full);
            const qint64 bare = medianRss(empty);
            // Compares the app with the least it could need: its size with an empty diary plus the
            // bare text. 225 MB resident against 50 MB of text and 100 MB empty gives 1.5.
            const double ratio = double(ours) / double(text + bare);
            state.counters["rss_MB"] = double(ours) / 1e6;
            state.counters["empty_rss_MB"] = double(bare) / 1e6;
            state.counters["text_MB"] = double(text) / 1e6;
            state.counters["ratio"] = ratio;
            std::fprintf(stderr, "memory at %d notes: %.1f MB resident; text %.1f MB + empty diary %.1f MB; %.2fx\n",
                         count, double(ours) / 1e6, double(text) / 1e6, double(bare) / 1e6, ratio);
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

} // namespace

void registerStartupBenchmarks()
{
    using Fn = std::function<void(benchmark::State &)>;
    const auto empty = [] { return Homes::instance().empty(); };
    // Returns a function that holds the count by value, because it is called long after
    // registration has finished.
    const auto full = [](int count) { return [count] { return Homes::instance().full(count); }; };
    // Each repetition is a single start, and the five repetitions supply the median. Manual time
    // makes the library use the value that timed() sets.
    const auto add = [](const char *name, int arg, const Fn &fn) {
        benchmark::RegisterBenchmark(name, fn)
            ->Arg(arg)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(5)
            ->DisplayAggregatesOnly(true);
    };
    // Each row beside its baseline, one size after the other, so both see the same machine.
    add("start_window/ours", 0, [=](benchmark::State &s) { timed(s, empty, app(), kFirstFrame); });
    // The empty braces are the missing home function. The 0 is no note count; it matches the row
    // above so that the two are paired.
    add("start_window/bare_qt_window", 0, [](benchmark::State &s) { timed(s, {}, bareWindow(), kFirstFrame); });
    add("start_first_frame/ours", 100000, [=](benchmark::State &s) { timed(s, full(100000), app(), kFirstFrame); });
    // The empty diary does not depend on the count. 100000 is passed so that this row shares its
    // key with the one before it, and the same holds for the empty rows in the loops below.
    add("start_first_frame/empty_diary", 100000, [=](benchmark::State &s) { timed(s, empty, app(), kFirstFrame); });
    // The first screen of cards of a large diary against the empty diary's first frame (its one
    // card comes with it), and the whole list against the empty diary's whole list.
    for (const int count : {10000, 100000, 300000}) {
        add("start_first_cards/ours", count, [=](benchmark::State &s) { timed(s, full(count), app(), kFirstCards); });
        add("start_first_cards/empty_diary", count, [=](benchmark::State &s) { timed(s, empty, app(), kFirstFrame); });
    }
    for (const int count : {10000, 100000, 300000}) {
        add("start_full_list/ours", count, [=](benchmark::State &s) { timed(s, full(count), app(), kStoreShown); });
        add("start_full_list/empty_diary", count, [=](benchmark::State &s) { timed(s, empty, app(), kStoreShown); });
    }
    // Registered without repetitions, since medianRss already takes five starts per figure. Its
    // own elapsed time means little; the result is in the counters.
    benchmark::RegisterBenchmark("memory_store_loaded", memory)
        ->Arg(100000)
        ->Arg(300000)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

void releaseStartupBenchmarks()
{
    // To be called after the benchmarks have run: a row started later would have to set up the
    // display and the homes again.
    PrivateDisplay::instance().stop();
    Homes::instance().release();
}
