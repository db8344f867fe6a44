// "calendar_month/ours": what a switch of the calendar's month asks (the month's marks and the
// chosen day's notes, NoteDao::getMonthMarks + getDay, from the resident store through the
// database thread), beside "calendar_month/raw_sqlite3_month": one C-API walk over the index on
// `time` for that month's `time, mood, moodLevel` and the day's rows of the same file. Each
// iteration turns to the other of two months, as the arrows do.
#include "calendar_benchmarks.h"

#include "bench_diary.h"
#include "raw_sqlite.h"

#include "dao/app_db.h"
#include "dao/note_dao.h"
#include "utils/date_util.h"

#include <benchmark/benchmark.h>
#include <exception>
#include <string>

namespace {

// Two months inside the generated decade (2015–2024).
const QDate kDays[] = {QDate(2020, 3, 15), QDate(2020, 4, 15)};

void switchOurs(benchmark::State &state)
{
    onBenchDiary(state, [](benchmark::State &s) {
        NoteDao &dao = AppDB::instance().noteDao();
        dao.loadStore().waitForFinished(); // the page opens on a loaded store
        qint64 marked = 0;
        int i = 0;
        for (auto _ : s) {
            const QDate day = kDays[i++ % 2];
            QFuture<MonthMarks> marks = dao.getMonthMarks(day.year(), day.month());
            QFuture<NoteRefList> notes = dao.getDay(day);
            marked = 0;
            for (const DayMark &m : marks.result().days)
                marked += m.count;
            benchmark::DoNotOptimize(notes.result().size());
        }
        s.counters["month_notes"] = double(marked);
    });
}

void switchRaw(benchmark::State &state)
{
    onBenchDiary(state, [](benchmark::State &s) {
        RawSqlite db(BenchDiary::instance().dbPath().toStdString());
        const std::string index = AppDB::kNoteTimeIndexName;
        const std::string sql = "SELECT time, mood, moodLevel FROM note INDEXED BY " + index +
                                " WHERE isRemove = 0 AND time >= ? AND time < ? ORDER BY time DESC";
        RawStatement month(db, sql.c_str());
        RawStatement dayRows(db, ("SELECT * FROM note INDEXED BY " + index +
                                  " WHERE isRemove = 0 AND time >= ? AND time < ? ORDER BY time DESC").c_str());
        size_t rows = 0;
        int i = 0;
        for (auto _ : s) {
            const QDate day = kDays[i++ % 2];
            month.bind(1, DateUtil::monthStart(day.year(), day.month()));
            month.bind(2, DateUtil::nextMonthStart(day.year(), day.month()));
            rows = 0;
            while (month.step()) {
                benchmark::DoNotOptimize(month.int64(0));
                benchmark::DoNotOptimize(month.text(1).size() + month.text(2).size());
                ++rows;
            }
            month.reset();
            dayRows.bind(1, DateUtil::dayStart(day));
            dayRows.bind(2, DateUtil::dayStart(day.addDays(1)));
            while (dayRows.step())
                benchmark::DoNotOptimize(dayRows.text(2).size());
            dayRows.reset();
        }
        s.counters["month_notes"] = double(rows);
    });
}

} // namespace

void registerCalendarBenchmarks()
{
    using Fn = void (*)(benchmark::State &);
    struct Entry {
        const char *name;
        Fn fn;
    };
    const Entry entries[] = {{"calendar_month/ours", switchOurs}, {"calendar_month/raw_sqlite3_month", switchRaw}};
    for (const int count : {10000, 100000}) {
        for (const Entry &e : entries)
            benchmark::RegisterBenchmark(e.name, e.fn)
                ->Arg(count)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MeasureProcessCPUTime()
                ->Repetitions(5)
                ->DisplayAggregatesOnly(true);
    }
}
