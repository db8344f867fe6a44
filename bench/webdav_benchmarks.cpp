// "webdav_upload/ours" beside "webdav_upload/curl", "webdav_download/ours" beside
// "webdav_download/curl": the same file, the same server, the same run, at 50 and 200 MiB. Ours goes
// the app's way (WebDavImpl: OPTIONS, MKCOL, PUT / OPTIONS, GET on one client). Only real time
// compares: curl runs in a child process, whose CPU the process CPU time does not count. Our rows
// also count how far the resident memory rose above its level before the transfer
// ("rss_rise_MiB"): it must not grow with the file size.
#include "webdav_benchmarks.h"

#include "app_proxy/impl/cloud/web_dav_impl.h"
#include "support/webdav_servers.h"
#include "utils/await.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

// Already ends in a slash, so remoteName() appends the file name directly: 50 gives
// "dayLume/bench-50.zip".
const QString kFolder = QStringLiteral("dayLume/");

// Shared by all four benchmarks: setup() builds it once and the rows fill files and onServer as
// they need them. A non-empty error makes ready() skip a row, and as nothing clears it again, one
// failure skips the rows that start later too.
struct Setup {
    ApacheDavServer server;
    DavAccount account;
    QTemporaryDir dir;
    std::map<qint64, QString> files; // MiB -> local file
    // Set by ensureOnServer() alone. The upload rows leave it untouched, so a download row that
    // follows them still puts its file once.
    std::map<qint64, bool> onServer;
    QString error;
};

QString remoteName(qint64 mib) { return kFolder + QStringLiteral("bench-%1.zip").arg(mib); }

bool writeNoise(const QString &path, qint64 mib)
{
    // An archive is already compressed; noise stands for it.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // May stay uninitialized because the loop below fills the whole 1 MiB (131072 words of 8
    // bytes) before each write.
    QByteArray block(1 << 20, Qt::Uninitialized);
    // Seeded from the size, so one size gives the same bytes in every run. The state must not be
    // zero, since the shifts and XORs below would then yield zeros forever. It carries on from
    // block to block, so the blocks differ.
    quint64 state = 0x9E3779B97F4A7C15ull + quint64(mib);
    for (qint64 i = 0; i < mib; ++i) {
        auto *words = reinterpret_cast<quint64 *>(block.data());
        for (int w = 0; w < block.size() / 8; ++w) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            words[w] = state;
        }
        if (f.write(block) != block.size())
            return false;
    }
    return true;
}

Setup &setup()
{
    // Static, so the server and the temporary folder last until the process exits. A failed start
    // is kept too: later rows get the same error and no second try.
    static std::unique_ptr<Setup> s;
    if (s)
        return *s;
    s = std::make_unique<Setup>();
    if (!ApacheDavServer::available()) {
        s->error = QStringLiteral("apache2 is not installed");
        return *s;
    }
    s->error = s->server.start();
    s->account = s->server.basic();
    if (s->error.isEmpty()) {
        // The curl rows send a bare PUT, which WebDAV refuses when the parent folder is missing,
        // so the folder has to exist before the first of them.
        WebDavClient client(QUrl(s->account.url), s->account.user, s->account.password);
        awaitFuture(client.makeFolder(kFolder));
    }
    return *s;
}

// Writes the file on the first request for a size and reuses it, so both clients send the same
// bytes. A failed write shows only in s.error, which is why the upload rows call ready() after
// this.
QString localFile(Setup &s, qint64 mib)
{
    auto it = s.files.find(mib);
    if (it != s.files.end())
        return it->second;
    const QString path = s.dir.filePath(QStringLiteral("archive-%1.zip").arg(mib));
    if (!writeNoise(path, mib))
        s.error = QStringLiteral("cannot write the bench file");
    s.files[mib] = path;
    return path;
}

bool ready(benchmark::State &state, Setup &s)
{
    if (s.error.isEmpty())
        return true;
    // SkipWithError() only marks the row and does not leave the function; the caller has to return
    // on false.
    state.SkipWithError(s.error.toUtf8().constData());
    return false;
}

std::shared_ptr<WebDavImpl> loggedIn(const Setup &s)
{
    auto api = std::make_shared<WebDavImpl>(WebDavInfo{s.account.url, s.account.user, s.account.password, -1}, nullptr);
    api->login();
    return api;
}

// The second field of statm is the resident size in pages: 5000 pages of 4096 bytes are 20480000
// bytes. Answers 0 when the file cannot be opened.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Runs `work` while sampling the resident memory; answers the largest rise above the start.
template<typename F>
qint64 residentRise(F work)
{
    const qint64 before = residentBytes();
    qint64 peak = before;
    // The timer fires only while this thread runs an event loop, so `work` has to wait in one;
    // otherwise just the sample after it counts. A peak shorter than the 5 ms interval can be
    // missed.
    QTimer sampler;
    sampler.setInterval(5);
    QObject::connect(&sampler, &QTimer::timeout, [&peak] { peak = qMax(peak, residentBytes()); });
    sampler.start();
    work();
    peak = qMax(peak, residentBytes());
    // Not negative, as peak starts at before: 80 MiB at the start, 95 in a sample and 90 at the
    // end give 15.
    return peak - before;
}

void curl(benchmark::State &state, const QStringList &args)
{
    QProcess p;
    // Without -f curl would exit with 0 on an HTTP error such as 401 and the row would time a
    // refused transfer. -sS hides the progress meter but keeps error messages.
    p.start(QStringLiteral("curl"), QStringList{QStringLiteral("-sS"), QStringLiteral("-f")} + args);
    // -1 lifts QProcess's default limit of 30 seconds, which a slow transfer could pass. The wait
    // also answers false when curl could not be started.
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        state.SkipWithError("curl failed");
}

// No separator is put in between, so account.url has to end in a slash.
QString remoteUrl(const Setup &s, qint64 mib) { return s.account.url + remoteName(mib); }
QString userColonPassword(const Setup &s) { return s.account.user + QLatin1Char(':') + s.account.password; }

// The download rows can run alone (--benchmark_filter): put their file on the server first.
void ensureOnServer(benchmark::State &state, Setup &s, qint64 mib)
{
    if (s.onServer[mib])
        return;
    const QString local = localFile(s, mib);
    curl(state, {QStringLiteral("-u"), userColonPassword(s), QStringLiteral("-T"),
                 local, remoteUrl(s, mib)});
    s.onServer[mib] = true;
}

// A rise of -1 leaves the memory counter out: the curl rows pass none, because their transfer uses
// the child process's memory. One iteration of 200 MiB counts as 209715200 bytes.
void report(benchmark::State &state, qint64 mib, qint64 rise = -1)
{
    state.SetBytesProcessed(state.iterations() * mib * 1024 * 1024);
    if (rise >= 0)
        state.counters["rss_rise_MiB"] = double(rise) / (1024 * 1024);
}

void uploadOurs(benchmark::State &state)
{
    Setup &s = setup();
    const qint64 mib = state.range(0);
    const QString local = localFile(s, mib);
    if (!ready(state, s))
        return;
    AssetItem item;
    item.backupInfo.backupZipPath = local;
    item.cloudPath = remoteName(mib);
    qint64 rise = 0;
    for (auto _ : state) {
        // Inside the timed loop, so creating the client and its login count towards the time, but
        // they are done before residentRise() takes its starting level.
        const auto api = loggedIn(s);
        rise = qMax(rise, residentRise([&] { awaitFuture(api->upload(item)); }));
    }
    report(state, mib, rise);
}

void uploadCurl(benchmark::State &state)
{
    Setup &s = setup();
    const qint64 mib = state.range(0);
    const QString local = localFile(s, mib);
    if (!ready(state, s))
        return;
    for (auto _ : state)
        curl(state, {QStringLiteral("-u"), userColonPassword(s), QStringLiteral("-T"), local, remoteUrl(s, mib)});
    report(state, mib);
}

void downloadOurs(benchmark::State &state)
{
    Setup &s = setup();
    const qint64 mib = state.range(0);
    if (!ready(state, s))
        return;
    // Before the loop, so the preparing upload is not part of the measured time.
    ensureOnServer(state, s, mib);
    AssetItem item;
    item.cloudPath = remoteName(mib);
    item.localPath = s.dir.filePath(QStringLiteral("ours-download.zip"));
    qint64 rise = 0;
    for (auto _ : state) {
        const auto api = loggedIn(s);
        rise = qMax(rise, residentRise([&] { awaitFuture(api->download(item)); }));
    }
    report(state, mib, rise);
}

void downloadCurl(benchmark::State &state)
{
    Setup &s = setup();
    const qint64 mib = state.range(0);
    if (!ready(state, s))
        return;
    ensureOnServer(state, s, mib);
    const QString target = s.dir.filePath(QStringLiteral("curl-download.zip"));
    for (auto _ : state)
        curl(state, {QStringLiteral("-u"), userColonPassword(s), QStringLiteral("-o"), target, remoteUrl(s, mib)});
    report(state, mib);
}

} // namespace

// Has to be called before the benchmark library runs its rows. Registering is cheap: the server
// starts when the first row calls setup().
void registerWebDavBenchmarks()
{
    using Fn = void (*)(benchmark::State &);
    const std::pair<const char *, Fn> entries[] = {
        {"webdav_upload/ours", uploadOurs},
        {"webdav_upload/curl", uploadCurl},
        {"webdav_download/ours", downloadOurs},
        {"webdav_download/curl", downloadCurl},
    };
    // A fixed single iteration keeps the library from repeating a transfer to find its own count.
    // Three repetitions then give the mean, median and deviation, which are all that the console
    // shows.
    for (const auto &[name, fn] : entries)
        benchmark::RegisterBenchmark(name, fn)
            ->ArgName("MiB")
            ->Arg(50)
            ->Arg(200)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(3)
            ->DisplayAggregatesOnly(true);
}
