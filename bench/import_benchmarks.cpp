/*
 * Times a Day One import of generated notes beside restoring the same notes from a data.json. The
 * first benchmark to run builds the shared Sources: it writes both inputs and an empty data.json
 * to a temporary folder, then opens a database under that folder. Each iteration first restores
 * the empty file with the clock paused, then times its own way of filling the diary.
 */
#include "import_benchmarks.h"

#include "diary_generator.h"

#include "app_proxy/app_archive.h"
#include "cloud/backup_service.h"
#include "cloud/data_wrap.h"
#include "dao/app_db.h"
#include "exchange/import/import_service.h"
#include "platform/headless_platform.h"
#include "utils/await.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Notes generated, before the trashed ones are left out. The benchmarks do not read it from their
// state; as Arg it only labels the rows.
constexpr int kNotes = 10000;

// Creates missing parent folders and replaces an existing file. A short write throws, so no
// benchmark goes on with a truncated source.
void writeText(const QString &path, const std::string &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.data(), qint64(text.size())) != qint64(text.size()))
        throw std::runtime_error("cannot write the bench sources");
}

// The generated notes twice: as a Day One export (title as its heading, category as its tag) and
// as a data.json; an empty data.json empties the diary between iterations.
struct Sources {
    // Holds the inputs and the diary home, and is deleted with everything in it when Sources is
    // destroyed.
    QTemporaryDir root{QDir::tempPath() + QStringLiteral("/tavelle-import-bench-XXXXXX")};
    QString zip, data, empty;

    Sources()
    {
        std::vector<Note> generated = DiaryGenerator::generate(kNotes);
        QList<Note> notes;
        nlohmann::ordered_json entries = nlohmann::ordered_json::array();
        for (Note &n : generated) {
            // About 5 % of the generated notes are in the trash; skipping them here keeps them out
            // of both sources.
            if (n.isRemove)
                continue;
            // Neither source carries categories: the entries get an empty tag list, and data.json
            // is built with an empty list beside the notes.
            n.categoryId = -1;
            const QString text = n.title.isEmpty() ? n.content : QStringLiteral("# ") + n.title + QStringLiteral("\n\n") + n.content;
            // The ISO date has whole seconds, so a time of 1577836801345 is written as
            // 2020-01-01T00:00:01Z and loses its 345 ms.
            entries.push_back({{"uuid", QString::number(n.id).toStdString()},
                               {"creationDate", QDateTime::fromMSecsSinceEpoch(n.time, Qt::UTC).toString(Qt::ISODate).toStdString()},
                               {"timeZone", "Asia/Shanghai"},
                               {"text", text.toStdString()},
                               {"tags", nlohmann::ordered_json::array()},
                               {"starred", false}});
            notes << n;
        }
        const QString folder = root.filePath(QStringLiteral("dayone"));
        writeText(folder + QStringLiteral("/Journal.json"),
                  nlohmann::ordered_json{{"metadata", {{"version", "1.0"}}}, {"entries", entries}}.dump());
        zip = root.filePath(QStringLiteral("dayone.zip"));
        AppArchive::zip(folder, zip);
        data = root.filePath(QStringLiteral("data.json"));
        writeText(data, BackupData::encode(BackupData::getTablesJson(notes, {})));
        empty = root.filePath(QStringLiteral("empty.json"));
        writeText(empty, BackupData::encode(BackupData::getTablesJson({}, {})));
        // Installed before the open, so that the database is created in the temporary home.
        Platform::install(std::make_unique<HeadlessPlatform>(root.filePath(QStringLiteral("home"))));
        AppDB::instance().open().waitForFinished();
    }
};

// Both benchmarks call this ahead of their timed loop, so building the sources is not measured. If
// the constructor throws, the pointer stays null and the next call tries again.
Sources &sources()
{
    static std::unique_ptr<Sources> s;
    if (!s)
        s = std::make_unique<Sources>();
    return *s;
}

void restore(const QString &file)
{
    BackupService service;
    awaitFuture(service.restore(file));
}

void importOurs(benchmark::State &state)
{
    Sources &s = sources();
    for (auto _ : state) {
        state.PauseTiming();
        // Every repetition uses the same database, so without this reset a later run would meet
        // the notes of the one before.
        restore(s.empty);
        state.ResumeTiming();
        ImportService service;
        const ImportResult r = awaitFuture(service.importFrom(s.zip, ImportFormat::DayOne));
        // An import that brings in nothing would finish quickly and look like a good time, so it
        // is reported as an error.
        if (r.counts.imported == 0)
            state.SkipWithError("nothing imported");
    }
}

void importRestoreDataJson(benchmark::State &state)
{
    Sources &s = sources();
    for (auto _ : state) {
        state.PauseTiming();
        restore(s.empty);
        state.ResumeTiming();
        restore(s.data);
    }
}

} // namespace

// Wall-clock time is used because the work is waited for through futures, and the calling thread's
// CPU time could miss it. Each row is one iteration repeated three times, and only the aggregates
// are displayed.
void registerImportBenchmarks()
{
    using Fn = void (*)(benchmark::State &);
    const std::pair<const char *, Fn> entries[] = {{"import_dayone/ours", importOurs},
                                                   {"import_dayone/restore_data_json", importRestoreDataJson}};
    for (const auto &[name, fn] : entries)
        benchmark::RegisterBenchmark(name, fn)
            ->Arg(kNotes)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(3)
            ->DisplayAggregatesOnly(true);
}
