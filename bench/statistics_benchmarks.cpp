// "statistics_page/ours": everything one showing of the statistics page loads (today, this and last
// week, the thirty-day series, the mood ranking; NoteDao::getStatistics), beside
// "statistics_page/raw_sqlite3_scan": one C-API pass over `time, mood, length(content)` of the
// same file. The other three views cost one such read each when chosen.
// "word_cloud/ours": the thirty most used words of the last thirty days from the resident store
// (NoteDao::getTopWords), beside "word_cloud/icu_break_only": ICU's word breaking alone, on one
// thread, over the same notes' titles and bodies.
#include "statistics_benchmarks.h"

#include "bench_diary.h"
#include "raw_sqlite.h"

#include "diary_generator.h"

#include "dao/app_db.h"
#include "dao/note_dao.h"
#include "utils/word_breaker.h"

#include <benchmark/benchmark.h>
#include <exception>

namespace {

void pageOurs(benchmark::State &state)
{
    onBenchDiary(state, [](benchmark::State &s) {
        qint64 years = 0;
        for (auto _ : s) {
            const StatisticsSummary summary = AppDB::instance().noteDao().getStatistics().result();
            years = summary.years.size();
            benchmark::DoNotOptimize(summary.today);
        }
        s.counters["bars"] = double(years);
    });
}

void scanRaw(benchmark::State &state)
{
    onBenchDiary(state, [](benchmark::State &s) {
        RawSqlite db(BenchDiary::instance().dbPath().toStdString());
        RawStatement select(db, "SELECT time, mood, length(content) FROM note");
        size_t rows = 0;
        for (auto _ : s) {
            int64_t sum = 0;
            rows = 0;
            while (select.step()) {
                sum += select.int64(0) + select.int64(2);
                const std::string mood = select.text(1);
                benchmark::DoNotOptimize(mood.data());
                ++rows;
            }
            select.reset();
            benchmark::DoNotOptimize(sum);
        }
        s.counters["rows"] = double(rows);
    });
}

// The generated diaries end at kEndMs: their last thirty days are the window.
constexpr qint64 kWordsAt = DiaryGenerator::kEndMs - 1;

void wordsOurs(benchmark::State &state)
{
    onBenchDiary(state, [](benchmark::State &s) {
        NoteDao &dao = AppDB::instance().noteDao();
        dao.loadStore().waitForFinished(); // the app holds the store from start-up
        qsizetype words = 0;
        for (auto _ : s) {
            const QList<WordCount> top = dao.getTopWords(30, 30, kWordsAt).result();
            words = top.size();
            benchmark::DoNotOptimize(top.constData());
        }
        s.counters["words"] = double(words);
    });
}

void wordsIcuOnly(benchmark::State &state)
{
    onBenchDiary(state, [](benchmark::State &s) {
        NoteDao &dao = AppDB::instance().noteDao();
        dao.loadStore().waitForFinished();
        const StatPeriod window = StatisticsCalendar(kWordsAt).moodWindow(30);
        QStringList texts;
        for (const Note &n : dao.getByTimeDesc().result()) {
            if (n.time >= window.start && n.time < window.end)
                texts << n.title << n.content;
        }
        WordBreaker breaker;
        qint64 words = 0;
        for (auto _ : s) {
            words = 0;
            for (const QString &t : texts)
                breaker.forEachWord(t, [&words](QStringView) { ++words; });
            benchmark::DoNotOptimize(words);
        }
        s.counters["notes"] = double(texts.size() / 2);
        s.counters["breaks"] = double(words);
    });
}

} // namespace

void registerStatisticsBenchmarks()
{
    using Fn = void (*)(benchmark::State &);
    struct Entry {
        const char *name;
        Fn fn;
    };
    const Entry entries[] = {{"statistics_page/ours", pageOurs},
                             {"statistics_page/raw_sqlite3_scan", scanRaw},
                             {"word_cloud/ours", wordsOurs},
                             {"word_cloud/icu_break_only", wordsIcuOnly}};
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
