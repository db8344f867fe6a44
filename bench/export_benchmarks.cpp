// "export/ours" beside "export/bare_loop" on the 10k-note bench diary: the Markdown export
// against writing the very files it wrote (read back once beforehand) with nothing but a loop of
// QFile writes into a new folder. Both start from a folder that does not exist yet; removing the
// previous iteration's folder is not timed.
#include "export_benchmarks.h"

#include "bench_diary.h"

#include "exchange/export/export_service.h"
#include "utils/await.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace
{

constexpr int kNotes = 10000;

struct Setup {
    QTemporaryDir out;
    // The exported files: name and bytes.
    std::vector<std::pair<QString, QByteArray>> files;
};

Setup &setup()
{
    static std::unique_ptr<Setup> s;
    BenchDiary::instance().use(kNotes);
    if (!s) {
        s = std::make_unique<Setup>();
        const QString first = s->out.filePath(QStringLiteral("first"));
        ExportService service;
        awaitFuture(service.exportNotes({ExportFormat::Markdown, {}, {}, {}, first}));
        for (QDirIterator it(first, QDir::Files); it.hasNext();) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                throw std::runtime_error("cannot read the exported files");
            s->files.emplace_back(it.fileName(), f.readAll());
        }
    }
    return *s;
}

void clear(benchmark::State &state, const QString &folder)
{
    state.PauseTiming();
    QDir(folder).removeRecursively();
    state.ResumeTiming();
}

void exportOurs(benchmark::State &state)
{
    Setup &s = setup();
    const QString folder = s.out.filePath(QStringLiteral("ours"));
    for (auto _ : state) {
        clear(state, folder);
        ExportService service;
        awaitFuture(service.exportNotes({ExportFormat::Markdown, {}, {}, {}, folder}));
    }
    state.counters["files"] = double(s.files.size());
}

void exportBareLoop(benchmark::State &state)
{
    Setup &s = setup();
    const QString folder = s.out.filePath(QStringLiteral("bare"));
    for (auto _ : state) {
        clear(state, folder);
        QDir().mkdir(folder);
        for (const auto &[name, bytes] : s.files) {
            QFile f(folder + QLatin1Char('/') + name);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                state.SkipWithError("cannot write");
        }
    }
    state.counters["files"] = double(s.files.size());
}

} // namespace

void registerExportBenchmarks()
{
    using Fn = void (*)(benchmark::State &);
    const std::pair<const char *, Fn> entries[] = {
        {"export/ours", exportOurs},
        {"export/bare_loop", exportBareLoop},
    };
    for (const auto &[name, fn] : entries)
        benchmark::RegisterBenchmark(name, fn)
            ->Arg(kNotes)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(3)
            ->DisplayAggregatesOnly(true);
}
