#include "cli_benchmarks.h"

#include "bench_diary.h"
#include "raw_sqlite.h"

#include "dao/app_db.h"
#include "dao/database/db_worker.h"
#include "dao/note_dao.h"
#include "utils/date_util.h"

#include <QCoreApplication>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <functional>
#include <stdexcept>

namespace {

constexpr int kYear = 2020;
constexpr int kMonth = 6;
const QString kWord = QStringLiteral("咖啡");
const QString kColumns =
    QStringLiteral("SELECT id, title, content, categoryId, weather, weatherLevel, location, isRemove, time, mood, "
                   "moodLevel FROM note");

QString tavelle() { return QCoreApplication::applicationDirPath() + QStringLiteral("/../cli/tavelle"); }

// Runs a program to its end with its output thrown away; fails on a non-zero exit.
void runQuiet(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error((program + QStringLiteral(" ") + args.join(' ') + QStringLiteral(" failed"))
                                     .toStdString());
}

// The command line never runs beside the app (the diary lock), so the bench's own connection is
// closed while it runs, as a quitting app closes it, and opened again afterwards.
class AppClosed {
public:
    AppClosed() { AppDB::instance().close(); }
    ~AppClosed() { AppDB::instance().open().waitForFinished(); }
    AppClosed(const AppClosed &) = delete;
    AppClosed &operator=(const AppClosed &) = delete;
};

// `count` is the diary the rows run on: the benchmark's own count unless given.
void guarded(benchmark::State &state, const std::function<void()> &body, int count = -1)
{
    try {
        BenchDiary::instance().use(count < 0 ? int(state.range(0)) : count);
        AppClosed closed;
        body();
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

void cliOurs(benchmark::State &state, QStringList args)
{
    guarded(state, [&] {
        const QString home = BenchDiary::instance().preparedHome(int(state.range(0)));
        for (auto _ : state)
            runQuiet(tavelle(), QStringList{QStringLiteral("--home"), home} + args);
    });
}

void shell(benchmark::State &state, const QString &sql)
{
    guarded(state, [&] {
        const QString db = BenchDiary::instance().dbPath();
        for (auto _ : state)
            runQuiet(QStringLiteral("sqlite3"), {db, sql});
    });
}

QString monthRange()
{
    return QStringLiteral("time >= %1 AND time < %2")
        .arg(DateUtil::monthStart(kYear, kMonth))
        .arg(DateUtil::nextMonthStart(kYear, kMonth));
}

const QString kWords = QStringLiteral("(instr(content, '%1') > 0 OR instr(title, '%1') > 0)").arg(kWord);

// A live note from the middle of the table; it goes back to how it was afterwards.
qint64 liveNote()
{
    const auto &notes = BenchDiary::instance().notes();
    for (size_t i = notes.size() / 2; i < notes.size(); ++i)
        if (notes[i].isRemove == 0)
            return notes[i].id;
    throw std::runtime_error("no live note");
}

// trash and purge of one note in the diary of `count` notes (the benchmark's own count or 10k).
void trashOne(benchmark::State &state, int count)
{
    guarded(
        state,
        [&] {
            const QString home = BenchDiary::instance().preparedHome(count);
            const qint64 id = liveNote();
            for (auto _ : state)
                runQuiet(tavelle(), {QStringLiteral("--home"), home, QStringLiteral("trash"), QString::number(id)});
            RawSqlite(BenchDiary::instance().dbPath().toStdString())
                .exec(("UPDATE note SET isRemove = 0 WHERE id = " + std::to_string(id)).c_str());
        },
        count);
}

// The shell's own trash: the same write and the row read back, as `tavelle trash` prints it.
void shellTrash(benchmark::State &state, int count)
{
    guarded(
        state,
        [&] {
            const QString db = BenchDiary::instance().dbPath();
            const QString id = QString::number(liveNote());
            const QString sql = QStringLiteral("UPDATE note SET isRemove = 1 WHERE id = %1; %2 WHERE id = %1")
                                    .arg(id, kColumns);
            for (auto _ : state)
                runQuiet(QStringLiteral("sqlite3"), {db, sql});
            RawSqlite(db.toStdString()).exec(("UPDATE note SET isRemove = 0 WHERE id = " + id.toStdString()).c_str());
        },
        count);
}

// Start-up alone: no diary is opened.
void version(benchmark::State &state, const QString &program)
{
    try {
        for (auto _ : state)
            runQuiet(program, {QStringLiteral("--version")});
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

void purgeOne(benchmark::State &state, int count)
{
    guarded(
        state,
        [&] {
        const QString home = BenchDiary::instance().preparedHome(count);
        const std::string copy = "INSERT INTO note SELECT " + std::to_string(BenchDiary::kBenchIdBase) +
                                 ", title, content, contentType, music, weather, weatherLevel, mood, moodLevel, "
                                 "location, time, categoryId, isRemove FROM note WHERE id = " +
                                 std::to_string(liveNote());
        for (auto _ : state) {
            state.PauseTiming();
            // Closed before the command runs, as the app would be: nothing else holds the file.
            RawSqlite(BenchDiary::instance().dbPath().toStdString()).exec(copy.c_str());
            state.ResumeTiming();
            runQuiet(tavelle(), {QStringLiteral("--home"), home, QStringLiteral("purge"),
                                 QString::number(BenchDiary::kBenchIdBase)});
        }
        },
        count);
}

} // namespace

void registerCliBenchmarks()
{
    using Fn = std::function<void(benchmark::State &)>;
    const QString month = QString::number(kMonth), year = QString::number(kYear);
    const std::vector<std::pair<const char *, Fn>> rows = {
        {"cli_list/ours", [](benchmark::State &s) { cliOurs(s, {QStringLiteral("list")}); }},
        {"cli_list/sqlite3_shell",
         [](benchmark::State &s) { shell(s, kColumns + " WHERE isRemove = 0 ORDER BY time DESC, id DESC"); }},
        {"cli_search/ours", [](benchmark::State &s) { cliOurs(s, {QStringLiteral("search"), kWord}); }},
        {"cli_search/sqlite3_shell", [](benchmark::State &s) { shell(s, kColumns + " WHERE " + kWords + " ORDER BY id"); }},
        {"cli_search_month/ours",
         [=](benchmark::State &s) {
             cliOurs(s, {QStringLiteral("search"), QStringLiteral("--year"), year, QStringLiteral("--month"), month, kWord});
         }},
        {"cli_search_month/sqlite3_shell",
         [](benchmark::State &s) { shell(s, kColumns + " WHERE " + monthRange() + " AND " + kWords + " ORDER BY id"); }},
    };
    for (const int count : {10000, 100000})
        for (const auto &[name, fn] : rows)
            benchmark::RegisterBenchmark(name, fn)
                ->Arg(count)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Repetitions(5)
                ->DisplayAggregatesOnly(true);
    // Side by side with the shell on the 10k diary.
    const std::vector<std::pair<const char *, Fn>> pairs = {
        {"cli_version/ours", [](benchmark::State &s) { version(s, tavelle()); }},
        {"cli_version/sqlite3_shell", [](benchmark::State &s) { version(s, QStringLiteral("sqlite3")); }},
        {"cli_trash/ours", [](benchmark::State &s) { trashOne(s, 10000); }},
        {"cli_trash/sqlite3_shell", [](benchmark::State &s) { shellTrash(s, 10000); }},
    };
    for (const auto &[name, fn] : pairs)
        benchmark::RegisterBenchmark(name, fn)
            ->Arg(10000)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(5)
            ->DisplayAggregatesOnly(true);
    // No growth with N: the 100k diary beside the 10k one, both in the row of 100k.
    const std::vector<std::pair<const char *, Fn>> single = {
        {"cli_trash_by_size/diary_of_100k", [](benchmark::State &s) { trashOne(s, 100000); }},
        {"cli_trash_by_size/diary_of_10k", [](benchmark::State &s) { trashOne(s, 10000); }},
        {"cli_purge/ours", [](benchmark::State &s) { purgeOne(s, 100000); }},
        {"cli_purge/diary_of_10k", [](benchmark::State &s) { purgeOne(s, 10000); }},
    };
    for (const auto &[name, fn] : single)
        benchmark::RegisterBenchmark(name, fn)
            ->Arg(100000)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(5)
            ->DisplayAggregatesOnly(true);
}
