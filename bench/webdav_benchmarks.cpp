// "webdav_upload/ours" beside "webdav_upload/curl", "webdav_download/ours" beside
// "webdav_download/curl": the same file, the same server, the same run. Only real time compares:
// curl runs in a child process, whose CPU the process CPU time does not count.
#include "webdav_benchmarks.h"

#include "app_proxy/impl/cloud/webdav_client.h"
#include "support/webdav_servers.h"
#include "utils/await.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr qint64 kBytes = 200LL * 1024 * 1024;
const QString kRemote = QStringLiteral("dayLume/bench-backup.zip");

struct Setup {
    ApacheDavServer server;
    DavAccount account;
    QTemporaryDir dir;
    QString local;
    QString error;
};

Setup &setup()
{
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
    s->local = s->dir.filePath(QStringLiteral("archive.zip"));
    // An archive is already compressed; noise stands for it.
    QFile f(s->local);
    if (!f.open(QIODevice::WriteOnly)) {
        s->error = QStringLiteral("cannot write the bench file");
        return *s;
    }
    QByteArray block(1 << 20, Qt::Uninitialized);
    quint64 state = 0x9E3779B97F4A7C15ull;
    for (qint64 written = 0; written < kBytes; written += block.size()) {
        auto *words = reinterpret_cast<quint64 *>(block.data());
        for (int i = 0; i < block.size() / 8; ++i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            words[i] = state;
        }
        f.write(block);
    }
    f.close();
    WebDavClient client(QUrl(s->account.url), s->account.user, s->account.password);
    awaitFuture(client.makeFolder(QStringLiteral("dayLume/")));
    return *s;
}

bool ready(benchmark::State &state, Setup &s)
{
    if (s.error.isEmpty())
        return true;
    state.SkipWithError(s.error.toUtf8().constData());
    return false;
}

void curl(benchmark::State &state, const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("curl"), QStringList{QStringLiteral("-sS"), QStringLiteral("-f")} + args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        state.SkipWithError("curl failed");
}

QString remoteUrl(const Setup &s) { return s.account.url + kRemote; }
QString userColonPassword(const Setup &s) { return s.account.user + QLatin1Char(':') + s.account.password; }

void uploadOurs(benchmark::State &state)
{
    Setup &s = setup();
    if (!ready(state, s))
        return;
    for (auto _ : state) {
        WebDavClient client(QUrl(s.account.url), s.account.user, s.account.password);
        awaitFuture(client.upload(s.local, kRemote));
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

void uploadCurl(benchmark::State &state)
{
    Setup &s = setup();
    if (!ready(state, s))
        return;
    for (auto _ : state)
        curl(state, {QStringLiteral("-u"), userColonPassword(s), QStringLiteral("-T"), s.local, remoteUrl(s)});
    state.SetBytesProcessed(state.iterations() * kBytes);
}

void downloadOurs(benchmark::State &state)
{
    Setup &s = setup();
    if (!ready(state, s))
        return;
    const QString target = s.dir.filePath(QStringLiteral("ours-download.zip"));
    for (auto _ : state) {
        WebDavClient client(QUrl(s.account.url), s.account.user, s.account.password);
        awaitFuture(client.download(kRemote, target));
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

void downloadCurl(benchmark::State &state)
{
    Setup &s = setup();
    if (!ready(state, s))
        return;
    const QString target = s.dir.filePath(QStringLiteral("curl-download.zip"));
    for (auto _ : state)
        curl(state, {QStringLiteral("-u"), userColonPassword(s), QStringLiteral("-o"), target, remoteUrl(s)});
    state.SetBytesProcessed(state.iterations() * kBytes);
}

} // namespace

void registerWebDavBenchmarks()
{
    using Fn = void (*)(benchmark::State &);
    const std::pair<const char *, Fn> entries[] = {
        {"webdav_upload/ours", uploadOurs},
        {"webdav_upload/curl", uploadCurl},
        {"webdav_download/ours", downloadOurs},
        {"webdav_download/curl", downloadCurl},
    };
    for (const auto &[name, fn] : entries)
        benchmark::RegisterBenchmark(name, fn)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(3)
            ->DisplayAggregatesOnly(true);
}
