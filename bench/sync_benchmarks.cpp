// The sync rows, each beside curl doing the bare transfer on the same server in the same run:
//   sync_first/ours        first `tavelle sync` of the 10k-note diary with 200 pictures of 500 KiB
//   sync_first/curl_T      `curl --digest -T` of that diary's `tavelle backup` archive
//   sync_edit/ours         `tavelle sync` after one note was written, a peer's log on the server
//   sync_edit/curl_propfind_put   one PROPFIND of the log folder and one PUT of the note's bytes
//   sync_idle/ours         `tavelle sync` that finds nothing new, with 1 and 2 other machines
//   sync_idle/curl_propfind       one PROPFIND of the log folder
//   sync_memory            peak memory of `tavelle sync` minus that of `tavelle settings`
// Every command is the real binary in a process of its own, so only real time compares (the
// process CPU time does not count children). Requests and request-body bytes come from Apache's
// access log; 401 answers (the Digest challenge each new process meets first) count as requests.
// The server's folder holds what each row needs; a row that empties it says so, and the next row
// builds its own starting point again.
#include "sync_benchmarks.h"

#include "bench_diary.h"
#include "raw_sqlite.h"

#include "dao/app_db.h"
#include "support/private_keyring.h"
#include "support/webdav_servers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr int kNotes = 10000;
constexpr int kPictures = 200;
constexpr int kPictureBytes = 500 * 1024; // 200 × 500 KiB ≈ 100 MB
const QString kSyncFolder = QStringLiteral("dayLume-sync");

QString binDir() { return QCoreApplication::applicationDirPath(); }
QString tavelle() { return binDir() + QStringLiteral("/../cli/tavelle"); }

struct Run {
    int exitCode = -1;
    double seconds = 0;
    QByteArray out;
    QByteArray err;
};

// One program to its end; the time is from start to exit.
Run runProgram(const QString &program, const QStringList &args, const QProcessEnvironment &env = {},
               const QByteArray &input = {})
{
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    p.start(program, args);
    if (!input.isEmpty()) {
        p.write(input);
        p.closeWriteChannel();
    }
    const bool finished = p.waitForFinished(-1);
    Run r;
    r.seconds = double(timer.nsecsElapsed()) / 1e9;
    r.exitCode = finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Pictures are already compressed; noise stands for them.
void writePictures(const QString &folder)
{
    QDir().mkpath(folder);
    quint64 state = 0x5DEECE66DULL;
    QByteArray bytes(kPictureBytes, Qt::Uninitialized);
    for (int p = 0; p < kPictures; ++p) {
        auto *words = reinterpret_cast<quint64 *>(bytes.data());
        for (int i = 0; i < kPictureBytes / 8; ++i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            words[i] = state;
        }
        QFile f(folder + QStringLiteral("/photo-%1.jpg").arg(p));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write the bench pictures");
    }
}

// Requests the server logged, from Apache's "%h %u \"%r\" %>s %b %{Content-Length}i".
struct Traffic {
    int requests = 0;
    int challenged = 0; // answered 401
    qint64 bodyBytes = 0;
    QStringList lines;
};

Traffic trafficOf(const QStringList &lines)
{
    Traffic t;
    t.lines = lines;
    for (const QString &line : lines) {
        const QStringList tail = line.mid(line.lastIndexOf(QLatin1Char('"')) + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ++t.requests;
        if (tail.value(0) == QLatin1String("401"))
            ++t.challenged;
        t.bodyBytes += tail.value(2).toLongLong(); // "-": none
    }
    return t;
}

// A diary the sync rows run on: notes from the bench generator, 200 of them linking a picture.
struct Diary {
    QString home;
    QString pristine;    // note.db as generated, never synced
    qint64 editedId = 0; // a live note without a picture
    QString editedContent;
    qint64 noteBytes = 0; // its title and text in UTF-8
};

struct Setup {
    PrivateKeyring keyring;
    ApacheDavServer server;
    DavAccount account;
    QTemporaryDir root{QDir::tempPath() + QStringLiteral("/tavelle-sync-bench-XXXXXX")};
    QProcessEnvironment env;
    QString error;
    std::map<int, Diary> diaries;
    QString archive;
    int peersMade = 0;
    // What the server's sync folder holds: the 10k diary's log and `peers` other logs, or unknown.
    bool synced = false;
    int peers = 0;
    int edits = 0;
};

Setup &setup()
{
    static std::unique_ptr<Setup> s;
    if (s)
        return *s;
    s = std::make_unique<Setup>();
    if (!PrivateKeyring::toolsAvailable() || !ApacheDavServer::available()) {
        s->error = QStringLiteral("gnome-keyring, dbus and apache2 are needed: scripts/install-deps.sh");
        return *s;
    }
    // The keyring points this process at its bus; only the commands run here need it.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    s->error = s->keyring.start();
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    if (s->error.isEmpty())
        s->error = s->server.start();
    s->account = s->server.digest();
    s->env = QProcessEnvironment::systemEnvironment();
    s->env.remove(QStringLiteral("TAVELLE_HOME"));
    s->env.insert(QStringLiteral("HOME"), s->keyring.home());
    s->env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), s->keyring.busAddress());
    return *s;
}

Run tavelleIn(Setup &s, const QString &home, const QStringList &args, const QByteArray &input = {})
{
    return runProgram(tavelle(), QStringList{QStringLiteral("--home"), home} + args, s.env, input);
}

Run mustRun(Setup &s, const QString &home, const QStringList &args, const QByteArray &input = {})
{
    Run r = tavelleIn(s, home, args, input);
    if (r.exitCode != 0)
        throw std::runtime_error(("tavelle " + args.join(' ') + " failed: " + QString::fromUtf8(r.err)).toStdString());
    return r;
}

void login(Setup &s, const QString &home)
{
    mustRun(s, home, {QStringLiteral("webdav"), QStringLiteral("login"), s.account.url, s.account.user},
            s.account.password.toUtf8() + "\n");
}

void resetNotes(const Diary &d)
{
    const QString db = d.home + QStringLiteral("/databases/note.db");
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QString()})
        QFile::remove(db + suffix);
    if (!QFile::copy(d.pristine, db))
        throw std::runtime_error("cannot put the generated diary back");
}

void emptyServer(Setup &s)
{
    QDir(s.account.dataDir + QLatin1Char('/') + kSyncFolder).removeRecursively();
    s.synced = false;
    s.peers = 0;
}

// The diary of `count` notes with the pictures, logged in; its note.db as generated.
const Diary &diary(Setup &s, int count)
{
    auto it = s.diaries.find(count);
    if (it != s.diaries.end())
        return it->second;
    Diary d;
    d.home = s.root.filePath(QStringLiteral("diary-%1").arg(count));
    d.pristine = s.root.filePath(QStringLiteral("pristine-%1.db").arg(count));
    QDir().mkpath(d.home + QStringLiteral("/databases"));
    BenchDiary &bench = BenchDiary::instance();
    bench.use(count);
    std::vector<Note> live;
    for (const Note &n : bench.notes())
        if (n.isRemove == 0)
            live.push_back(n);
    AppDB::instance().close(); // the last connection checkpoints: the file alone holds every row
    const bool copied = QFile::copy(bench.dbPath(), d.pristine);
    AppDB::instance().open().waitForFinished();
    if (!copied)
        throw std::runtime_error("cannot copy the generated diary");
    {
        RawSqlite raw(d.pristine.toStdString());
        RawStatement link(raw, "UPDATE note SET content = content || ? WHERE id = ?");
        const size_t step = live.size() / kPictures;
        QSet<qint64> withPicture;
        for (int p = 0; p < kPictures; ++p) {
            const Note &n = live[size_t(p) * step];
            link.bind(1, QStringLiteral("\n\n![](assets:///image/photo-%1.jpg)\n").arg(p).toStdString());
            link.bind(2, n.id);
            link.run();
            withPicture.insert(n.id);
        }
        for (size_t i = live.size() / 2 + 1; i < live.size(); ++i)
            if (!withPicture.contains(live[i].id)) {
                d.editedId = live[i].id;
                d.editedContent = live[i].content;
                d.noteBytes = live[i].title.toUtf8().size() + live[i].content.toUtf8().size();
                break;
            }
    }
    const QString pictures = d.home + QStringLiteral("/assets/image");
    const auto first = s.diaries.begin();
    if (first == s.diaries.end()) {
        writePictures(pictures);
    } else {
        // The same pictures, linked rather than written again.
        QDir().mkpath(pictures);
        for (int p = 0; p < kPictures; ++p) {
            const QString name = QStringLiteral("/photo-%1.jpg").arg(p);
            if (::link(QFile::encodeName(first->second.home + QStringLiteral("/assets/image") + name).constData(),
                       QFile::encodeName(pictures + name).constData()) != 0)
                throw std::runtime_error("cannot link the bench pictures");
        }
    }
    resetNotes(d);
    login(s, d.home);
    return s.diaries.emplace(count, d).first->second;
}

// Apache writes a request's line after its answer went out: wait until the log stops growing.
QStringList settledLog(const Setup &s)
{
    QStringList lines = s.server.accessLog();
    for (int quiet = 0; quiet < 3;) {
        QThread::msleep(30);
        const QStringList now = s.server.accessLog();
        quiet = now.size() == lines.size() ? quiet + 1 : 0;
        lines = now;
    }
    return lines;
}

// Runs `work` and answers what the server saw meanwhile.
template<typename F>
Traffic watched(const Setup &s, F work)
{
    const qsizetype before = settledLog(s).size();
    work();
    return trafficOf(settledLog(s).mid(before));
}

// A timed sync may run under a tool named in TAVELLE_BENCH_SYNC_WRAP (e.g. "perf record -g -o
// FILE --"), to see where its time goes; the row's times then include the tool's.
QJsonObject syncOnce(Setup &s, const QString &home, double *seconds = nullptr)
{
    const QStringList wrap = seconds ? qEnvironmentVariable("TAVELLE_BENCH_SYNC_WRAP").split(QLatin1Char(' '), Qt::SkipEmptyParts)
                                     : QStringList();
    const QStringList command{tavelle(), QStringLiteral("--home"), home, QStringLiteral("sync")};
    const Run r = wrap.isEmpty() ? runProgram(command.first(), command.mid(1), s.env)
                                 : runProgram(wrap.first(), wrap.mid(1) + command, s.env);
    if (r.exitCode != 0)
        throw std::runtime_error(("tavelle sync failed: " + QString::fromUtf8(r.err)).toStdString());
    if (seconds)
        *seconds = r.seconds;
    return QJsonDocument::fromJson(r.out).object();
}

// Another machine: a small diary of its own that syncs once.
void addPeer(Setup &s)
{
    const QString home = s.root.filePath(QStringLiteral("peer-%1").arg(++s.peersMade));
    login(s, home);
    mustRun(s, home, {QStringLiteral("add"), QStringLiteral("另一台电脑上写的 %1").arg(s.peersMade)});
    syncOnce(s, home);
}

// The server holds the 10k diary's log and `peers` other machines' logs, each taken in by the
// 10k diary already.
const Diary &synced(Setup &s, int peers)
{
    const Diary &d = diary(s, kNotes);
    if (s.synced && s.peers == peers)
        return d;
    if (!s.synced || s.peers > peers) {
        emptyServer(s);
        resetNotes(d);
        addPeer(s);
        syncOnce(s, d.home);
        s.synced = true;
        s.peers = 1;
    }
    while (s.peers < peers) {
        addPeer(s);
        syncOnce(s, d.home);
        ++s.peers;
    }
    return d;
}

// One write to the note, as any program writing the diary makes it.
void editNote(Setup &s, const Diary &d)
{
    RawSqlite raw((d.home + QStringLiteral("/databases/note.db")).toStdString());
    RawStatement update(raw, "UPDATE note SET content = ? WHERE id = ?");
    update.bind(1, (d.editedContent + QStringLiteral("\n改了第 %1 次").arg(++s.edits)).toStdString());
    update.bind(2, d.editedId);
    update.run();
}

QStringList curlBase(const Setup &s)
{
    return {QStringLiteral("-sS"), QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
            QStringLiteral("--digest"), QStringLiteral("-u"), s.account.user + QLatin1Char(':') + s.account.password};
}

QString logUrl(const Setup &s) { return s.account.url + kSyncFolder + QStringLiteral("/log/"); }

QStringList propfind(const Setup &s)
{
    return curlBase(s) + QStringList{QStringLiteral("-X"), QStringLiteral("PROPFIND"), QStringLiteral("-H"),
                                     QStringLiteral("Depth: 1"), logUrl(s)};
}

double curlRun(const QStringList &args)
{
    const Run r = runProgram(QStringLiteral("curl"), args);
    if (r.exitCode != 0)
        throw std::runtime_error(("curl failed: " + QString::fromUtf8(r.err)).toStdString());
    return r.seconds;
}

void count(benchmark::State &state, const Traffic &t)
{
    state.counters["requests"] = t.requests;
    state.counters["of_them_401"] = t.challenged;
    state.counters["body_KB"] = double(t.bodyBytes) / 1000.0;
}

template<typename F>
void guarded(benchmark::State &state, F body)
{
    Setup &s = setup();
    if (!s.error.isEmpty()) {
        state.SkipWithError(s.error.toUtf8().constData());
        return;
    }
    try {
        body(s);
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

void firstOurs(benchmark::State &state)
{
    guarded(state, [&](Setup &s) {
        const Diary &d = diary(s, kNotes);
        Traffic t;
        for (auto _ : state) {
            emptyServer(s);
            resetNotes(d);
            double seconds = 0;
            QJsonObject result;
            t = watched(s, [&] { result = syncOnce(s, d.home, &seconds); });
            state.SetIterationTime(seconds);
            state.counters["notes_sent"] = result.value(QStringLiteral("sent")).toInt();
        }
        count(state, t);
    });
}

void firstCurl(benchmark::State &state)
{
    guarded(state, [&](Setup &s) {
        const Diary &d = diary(s, kNotes);
        if (s.archive.isEmpty()) {
            resetNotes(d);
            const QString out = s.root.filePath(QStringLiteral("archive"));
            QDir().mkpath(out);
            s.archive = QString::fromUtf8(mustRun(s, d.home, {QStringLiteral("backup"), out}).out).trimmed();
        }
        const QString remote = s.account.dataDir + QStringLiteral("/backup.zip");
        Traffic t;
        for (auto _ : state) {
            QFile::remove(remote);
            double seconds = 0;
            t = watched(s, [&] {
                seconds = curlRun(curlBase(s) + QStringList{QStringLiteral("-T"), s.archive,
                                                            s.account.url + QStringLiteral("backup.zip")});
            });
            state.SetIterationTime(seconds);
        }
        QFile::remove(remote);
        state.counters["archive_MB"] = double(QFileInfo(s.archive).size()) / 1e6;
        count(state, t);
    });
}

void editOurs(benchmark::State &state)
{
    guarded(state, [&](Setup &s) {
        const Diary &d = synced(s, 1);
        Traffic t;
        for (auto _ : state) {
            editNote(s, d);
            double seconds = 0;
            QJsonObject result;
            t = watched(s, [&] { result = syncOnce(s, d.home, &seconds); });
            state.SetIterationTime(seconds);
            if (result.value(QStringLiteral("sent")).toInt() != 1)
                state.SkipWithError("the edit was not sent as one note");
        }
        count(state, t);
        state.counters["note_B"] = double(d.noteBytes);
        state.counters["over_note_B"] = double(t.bodyBytes - d.noteBytes);
        for (const QString &line : t.lines)
            std::fprintf(stderr, "sync_edit: %s\n", qPrintable(line));
    });
}

void editCurl(benchmark::State &state)
{
    guarded(state, [&](Setup &s) {
        const Diary &d = synced(s, 1);
        const QString file = s.root.filePath(QStringLiteral("note.txt"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(d.noteBytes, 'x')) != d.noteBytes)
            throw std::runtime_error("cannot write the note file");
        f.close();
        const QString remote = s.account.url + QStringLiteral("note.txt");
        Traffic t;
        for (auto _ : state) {
            double seconds = 0;
            t = watched(s, [&] {
                seconds = curlRun(propfind(s) + QStringList{QStringLiteral("--next")} + curlBase(s)
                                  + QStringList{QStringLiteral("-T"), file, remote});
            });
            state.SetIterationTime(seconds);
        }
        QFile::remove(s.account.dataDir + QStringLiteral("/note.txt"));
        count(state, t);
    });
}

void idleOurs(benchmark::State &state)
{
    guarded(state, [&](Setup &s) {
        const int others = int(state.range(0));
        const Diary &d = synced(s, others);
        Traffic t;
        for (auto _ : state) {
            double seconds = 0;
            QJsonObject result;
            t = watched(s, [&] { result = syncOnce(s, d.home, &seconds); });
            state.SetIterationTime(seconds);
            if (result.value(QStringLiteral("sent")).toInt() != 0 || result.value(QStringLiteral("received")).toInt() != 0)
                state.SkipWithError("the sync found something new");
        }
        count(state, t);
        // After the listing of the logs (and its 401), what each other machine costs.
        state.counters["per_other_after_first"] = double(t.requests - t.challenged - 1) / others;
        for (const QString &line : t.lines)
            std::fprintf(stderr, "sync_idle/%d: %s\n", others, qPrintable(line));
    });
}

void idleCurl(benchmark::State &state)
{
    guarded(state, [&](Setup &s) {
        synced(s, int(state.range(0)));
        Traffic t;
        for (auto _ : state) {
            double seconds = 0;
            t = watched(s, [&] { seconds = curlRun(propfind(s)); });
            state.SetIterationTime(seconds);
        }
        count(state, t);
    });
}

// Peak resident memory of one command, read through the small parent (see peak_rss.cpp).
qint64 peakOf(Setup &s, const QString &home, const QStringList &args, double *seconds = nullptr)
{
    const QString out = s.root.filePath(QStringLiteral("peak.txt"));
    QFile::remove(out);
    const Run r = runProgram(binDir() + QStringLiteral("/bench_peak_rss"),
                             QStringList{out, tavelle(), QStringLiteral("--home"), home} + args, s.env);
    if (r.exitCode != 0)
        throw std::runtime_error(("tavelle " + args.join(' ') + " failed: " + QString::fromUtf8(r.err)).toStdString());
    if (seconds)
        *seconds = r.seconds;
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("no peak memory written");
    return f.readAll().trimmed().toLongLong() * 1024;
}

void memory(benchmark::State &state)
{
    guarded(state, [&](Setup &s) {
        const Diary &d = diary(s, int(state.range(0)));
        const auto mb = [](qint64 bytes) { return double(bytes) / (1024 * 1024); };
        for (auto _ : state) {
            emptyServer(s);
            resetNotes(d);
            double seconds = 0;
            const qint64 first = peakOf(s, d.home, {QStringLiteral("sync")}, &seconds);
            state.SetIterationTime(seconds);
            editNote(s, d);
            const qint64 edit = peakOf(s, d.home, {QStringLiteral("sync")});
            const qint64 idle = peakOf(s, d.home, {QStringLiteral("sync")});
            const qint64 settings = peakOf(s, d.home, {QStringLiteral("settings")});
            state.counters["settings_MiB"] = mb(settings);
            state.counters["first_rise_MiB"] = mb(first - settings);
            state.counters["edit_rise_MiB"] = mb(edit - settings);
            state.counters["idle_rise_MiB"] = mb(idle - settings);
        }
        emptyServer(s);
    });
}

} // namespace

void registerSyncBenchmarks()
{
    using Fn = void (*)(benchmark::State &);
    const auto add = [](const char *name, Fn fn, int repetitions) {
        return benchmark::RegisterBenchmark(name, fn)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(repetitions)
            ->DisplayAggregatesOnly(repetitions > 1);
    };
    add("sync_first/ours", firstOurs, 3)->Arg(kNotes);
    add("sync_first/curl_T", firstCurl, 3)->Arg(kNotes);
    add("sync_edit/ours", editOurs, 5)->Arg(kNotes);
    add("sync_edit/curl_propfind_put", editCurl, 5)->Arg(kNotes);
    for (const int others : {1, 2}) {
        add("sync_idle/ours", idleOurs, 5)->ArgName("others")->Arg(others);
        add("sync_idle/curl_propfind", idleCurl, 5)->ArgName("others")->Arg(others);
    }
    add("sync_memory", memory, 1)->Arg(kNotes)->Arg(50000);
}
