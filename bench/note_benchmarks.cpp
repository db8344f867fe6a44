// Each app operation ("op/ours") beside a baseline of the same work ("op/<baseline>"), at the same
// note count, measured in the same run: the ratio is what matters, not the absolute figures.
#include "note_benchmarks.h"

#include "bench_diary.h"
#include "raw_sqlite.h"

#include "dao/app_db.h"
#include "dao/database/note_store.h"
#include "dao/database/db_worker.h"
#include "dao/note_dao.h"
#include "utils/date_util.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <optional>

namespace {

// The twelve placeholders stand in the order in which Utf8Note::bind numbers them, so a column
// added or moved here has to move there too. The id is bound like the rest, which lets the
// benchmark pick ids it can find again when it deletes its rows.
const char *const kRawInsert =
    "INSERT INTO note (id, title, content, categoryId, weather, weatherLevel, location, isRemove, time, mood, "
    "moodLevel, contentType) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// The same full-row write by id the app's save does.
const char *const kRawUpdate =
    "UPDATE OR FAIL note SET id = ?, title = ?, content = ?, categoryId = ?, weather = ?, weatherLevel = ?, "
    "location = ?, isRemove = ?, time = ?, mood = ?, moodLevel = ?, contentType = ? WHERE id = ?";
// fullScanRaw reads these columns by position, 0 for id to 10 for moodLevel, so the order here
// must stay that of RawRow.
const char *const kRawSelect =
    "SELECT id, title, content, categoryId, weather, weatherLevel, location, isRemove, time, mood, moodLevel "
    "FROM note";

// Present in about a third of the generated notes.
const QString kWord = QStringLiteral("咖啡");
// Together they name June 2020, the month both month searches ask for.
constexpr int kYear = 2020;
constexpr int kMonth = 6;

// A row as the raw scan materialises it.
struct RawRow {
    // fullScanRaw fills the struct with a braced list, so the fields must keep the order of the
    // columns in kRawSelect.
    int64_t id;
    std::string title;
    std::string content;
    // -1 where the column is NULL.
    int64_t categoryId;
    int64_t weather;
    int64_t weatherLevel;
    std::string location;
    int64_t isRemove;
    int64_t time;
    std::string mood;
    std::string moodLevel;
};

// A note's columns in UTF-8, converted once outside the timed loop.
struct Utf8Note {
    // The members are initialised in declaration order, note first, though the strings are taken
    // from the argument and do not depend on it.
    explicit Utf8Note(const Note &n)
        : note(n), title(n.title.toStdString()), content(n.content.toStdString()),
          location(n.location.toStdString()), mood(n.mood.toStdString()), moodLevel(n.moodLevel.toStdString())
    {
    }
    // Fills parameters 1 to 12, which insert and update share. The update has a thirteenth, the id
    // in its WHERE clause, which the caller must bind itself.
    void bind(RawStatement &s) const
    {
        s.bind(1, note.id);
        s.bind(2, title);
        s.bind(3, content);
        s.bind(4, note.categoryId);
        s.bind(5, int64_t(note.weather));
        s.bind(6, int64_t(note.weatherLevel));
        s.bind(7, location);
        s.bind(8, int64_t(note.isRemove));
        s.bind(9, note.time);
        s.bind(10, mood);
        s.bind(11, moodLevel);
        s.bind(12, int64_t(note.contentType));
    }
    // bind reads the numbers from this copy but the text from the strings below. Changing note.id
    // after construction therefore reaches the database, while changing note.content would not;
    // updateRaw edits the content string for that reason.
    Note note;
    std::string title, content, location, mood, moodLevel;
};

// A note in the middle of the diary: a typical row, neither first nor last in the table.
const Note &typicalNote()
{
    // Needs a diary chosen with use() and at least one note in it: 10000 notes give index 5000.
    // The result refers into the shared diary, so a benchmark that edits the note takes a copy
    // first.
    const auto &notes = BenchDiary::instance().notes();
    return notes[notes.size() / 2];
}

// Fetched anew at each call, not kept, because the startup benchmarks close and reopen the
// database between rows.
NoteDao &dao() { return AppDB::instance().noteDao(); }

// The store is read before the timed loop: the rows that use it measure it once it is held.
void storeReady() { dao().loadStore().waitForFinished(); }

void removeInsertedRows()
{
    // Deletes by id range, which works because the insert benchmark numbers its notes upwards from
    // kBenchIdBase. The job runs through the database worker and is waited for, so the rows are
    // gone before the next repetition starts from the same first id.
    AppDB::instance()
        .worker()
        .run([store = dao().noteRepository.store()](QSqlDatabase &db) {
            store->invalidate(); // the rows go around the store
            QSqlQuery q(db);
            DbWorker::check(q.exec(QStringLiteral("DELETE FROM note WHERE id >= %1").arg(BenchDiary::kBenchIdBase)),
                            q, "undo inserts");
        })
        .waitForFinished();
}

// Turns an exception into a skipped benchmark with its message, instead of ending the run.
void guarded(benchmark::State &state, const std::function<void()> &body)
{
    // The diary is selected before the body runs, with the note count taken from the benchmark's
    // argument, so a body can rely on notes() holding the right size. This happens outside the
    // timed loop, as do the steps a body takes before and after its own loop.
    try {
        BenchDiary::instance().use(int(state.range(0)));
        body();
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

// --- insert: one awaited NoteDao::insert per note vs a prepared sqlite3 insert -------------

void insertOurs(benchmark::State &state)
{
    guarded(state, [&] {
        // A copy, since the id is overwritten in the loop.
        Note note = typicalNote();
        qint64 id = BenchDiary::kBenchIdBase;
        for (auto _ : state) {
            // Ids run kBenchIdBase, kBenchIdBase + 1 and so on, so no two inserts of a run collide
            // and one range delete can undo them.
            note.id = id++;
            // result() blocks until the insert is done, so an iteration holds the whole round trip
            // to the database and inserts do not pile up in a queue.
            benchmark::DoNotOptimize(dao().insert(note).result());
        }
        removeInsertedRows();
    });
}

void insertRaw(benchmark::State &state)
{
    guarded(state, [&] {
        // Works on the raw file with a connection of its own, so the rows added here do not pass
        // through the app's store.
        RawSqlite db(BenchDiary::instance().rawPath().toStdString());
        Utf8Note row(typicalNote());
        row.note.id = BenchDiary::kBenchIdBase;
        RawStatement insert(db, kRawInsert);
        for (auto _ : state) {
            // All twelve values are bound again though just the id has changed, so the baseline
            // pays for handing over a full note, too.
            row.bind(insert);
            insert.run();
            ++row.note.id;
        }
        // Every repetition begins at kBenchIdBase again, so the rows of this one must be gone
        // first. Runs after the loop and is not timed.
        db.exec(("DELETE FROM note WHERE id >= " + std::to_string(BenchDiary::kBenchIdBase)).c_str());
    });
}

// --- update: the per-keystroke save of one note ----------------------------------------------

void updateOurs(benchmark::State &state)
{
    guarded(state, [&] {
        storeReady(); // the app holds the store while the editor saves
        // Kept unchanged for two uses: each edit is built from it, and it is written back at the
        // end.
        const Note original = typicalNote();
        Note note = original;
        int keystroke = 0;
        for (auto _ : state) {
            // Appends one letter to the original text, not to the last edit, so the length stays
            // constant while consecutive saves differ. Keystroke 0 gives 'a', 25 gives 'z' and 26
            // gives 'a' again.
            note.content = original.content + QChar(u'a' + keystroke++ % 26);
            dao().update(note).waitForFinished();
        }
        // Puts the note back, so that later benchmarks work on the same text as the notes held in
        // memory.
        dao().update(original).waitForFinished();
    });
}

void updateRaw(benchmark::State &state)
{
    guarded(state, [&] {
        RawSqlite db(BenchDiary::instance().rawPath().toStdString());
        const Utf8Note original(typicalNote());
        // Copies the strings already converted, so the loop edits UTF-8 directly and no conversion
        // from QString is timed.
        Utf8Note row = original;
        RawStatement update(db, kRawUpdate);
        int keystroke = 0;
        for (auto _ : state) {
            // A Latin letter is a single byte in UTF-8, so this matches the one character that
            // updateOurs appends.
            row.content = original.content + char('a' + keystroke++ % 26);
            row.bind(update);
            // The id is bound twice: as parameter 1 it is the value written, as parameter 13 it
            // selects the row.
            update.bind(13, row.note.id);
            update.run();
        }
        // The same three steps as in the loop, now with the original text, leave the raw file as
        // it was found.
        original.bind(update);
        update.bind(13, original.note.id);
        update.run();
    });
}

// --- the lists, store ready, vs sorting the same notes' (time, id) pairs ---------------------


// The category most notes of the generated diary are in.
qint64 busiestCategory()
{
    // Counts removed notes as well. On a tie the lowest category id wins, because the map is
    // ordered and max_element keeps the first of equals: counts {1: 3, 2: 5, 3: 5} give 2. The
    // result is dereferenced unchecked, so the diary must not be empty.
    std::map<qint64, int> counts;
    for (const Note &n : BenchDiary::instance().notes())
        ++counts[n.categoryId];
    return std::max_element(counts.begin(), counts.end(), [](auto &a, auto &b) { return a.second < b.second; })->first;
}

// Selects the same subset on both sides of a pair: the query in listOf and the filter in
// listSortPairs.
enum class ListKind { All, Category, Trash };

QFuture<NoteRefList> listOf(ListKind kind, qint64 category)
{
    // Trash is the default branch, so every path returns a future. The category matters for
    // ListKind::Category alone.
    switch (kind) {
    case ListKind::All: return dao().getByTimeDesc();
    case ListKind::Category: return dao().getByCategory(category);
    default: return dao().getTrash();
    }
}

void listOurs(benchmark::State &state, ListKind kind)
{
    guarded(state, [&] {
        storeReady();
        // Worked out for all three kinds, but before the loop, so the counting is not part of the
        // time.
        const qint64 category = busiestCategory();
        qsizetype rows = 0;
        for (auto _ : state) {
            // The wait for the future is timed, and so is the release of the list at the end of
            // the iteration.
            const NoteRefList notes = listOf(kind, category).result();
            rows = notes.size();
            benchmark::DoNotOptimize(notes.refs().constData());
        }
        state.counters["rows"] = double(rows);
    });
}

void listSortPairs(benchmark::State &state, ListKind kind)
{
    guarded(state, [&] {
        const qint64 category = busiestCategory();
        std::vector<std::pair<qint64, qint64>> pairs;
        for (const Note &n : BenchDiary::instance().notes()) {
            // Trash takes the notes with isRemove 1, the other two kinds those with 0. With
            // category 2 the busiest, a note of category 3 that is not removed is kept for All and
            // dropped for Category.
            const bool keep = kind == ListKind::Trash ? n.isRemove == 1
                                                      : n.isRemove == 0 && (kind == ListKind::All || n.categoryId == category);
            if (keep)
                pairs.emplace_back(n.time, n.id);
        }
        for (auto _ : state) {
            // Each iteration needs the unsorted pairs again, since sorting a sorted vector would
            // be a different amount of work. The copy is part of the time.
            std::vector<std::pair<qint64, qint64>> sorted = pairs;
            // Descending by time, then by id where times are equal: (200, 5), (200, 3), (100, 9).
            std::sort(sorted.begin(), sorted.end(), std::greater<>());
            benchmark::DoNotOptimize(sorted.data());
        }
        state.counters["rows"] = double(pairs.size());
    });
}

// --- the first read of the store vs a bare full scan of the same file ------------------------

void storeLoadOurs(benchmark::State &state)
{
    guarded(state, [&] {
        const auto store = dao().noteRepository.store();
        qsizetype rows = 0;
        for (auto _ : state) {
            // Both steps form one job on the worker, so the time includes handing it over and
            // waiting for the size to come back.
            rows = AppDB::instance()
                       .worker()
                       .run([store](QSqlDatabase &db) {
                           // Without this, iterations after the first would find the store already
                           // loaded and measure next to nothing.
                           store->invalidate();
                           store->ensureLoaded(db);
                           return store->size();
                       })
                       .result();
        }
        state.counters["rows"] = double(rows);
    });
}

void fullScanRaw(benchmark::State &state)
{
    guarded(state, [&] {
        // Opens the app's own database file, not the raw one, so both sides read the same rows.
        RawSqlite db(BenchDiary::instance().dbPath().toStdString());
        RawStatement select(db, kRawSelect);
        size_t rows = 0;
        for (auto _ : state) {
            // Built and destroyed within the iteration, so allocating and freeing the rows is
            // timed along with reading them.
            std::vector<RawRow> out;
            while (select.step()) {
                out.push_back(RawRow{select.int64(0), select.text(1), select.text(2),
                                     select.isNull(3) ? -1 : select.int64(3), select.int64(4), select.int64(5),
                                     select.text(6), select.int64(7), select.int64(8), select.text(9),
                                     select.text(10)});
            }
            // Returns the statement to its start, so the next iteration reads from the first row.
            select.reset();
            rows = out.size();
            benchmark::DoNotOptimize(out.data());
        }
        state.counters["rows"] = double(rows);
    });
}

// --- search vs a substring scan over notes already in memory --------------------------------

// The words first, as a plain substring scan would; then the month, when one is given.
QList<Note> scanInMemory(const std::vector<Note> &notes, qint64 start, qint64 end,
                         std::optional<qint64> category = {})
{
    // The range includes start and excludes end, so a note at the first moment of the next month
    // is left out. Without a category any note passes that test. A note with the word in both
    // title and content is added once.
    QList<Note> out;
    for (const Note &n : notes)
        if ((n.content.contains(kWord) || n.title.contains(kWord)) && n.time >= start && n.time < end &&
            (!category || n.categoryId == *category))
            out.append(n);
    return out;
}

void searchOurs(benchmark::State &state)
{
    guarded(state, [&] {
        // Searching is measured with the store already held; reading it has a benchmark of its
        // own.
        storeReady();
        qsizetype hits = 0;
        for (auto _ : state)
            hits = dao().search(kWord).result().size();
        // Reported on both sides, so that a difference in what was found shows beside the times.
        state.counters["hits"] = double(hits);
    });
}

void searchMemory(benchmark::State &state)
{
    guarded(state, [&] {
        qsizetype hits = 0;
        // The widest possible bounds switch the month test off in practice, so one function serves
        // the word, month and category baselines.
        for (auto _ : state)
            hits = scanInMemory(BenchDiary::instance().notes(), std::numeric_limits<qint64>::min(),
                                std::numeric_limits<qint64>::max())
                       .size();
        state.counters["hits"] = double(hits);
    });
}

void searchMonthOurs(benchmark::State &state)
{
    guarded(state, [&] {
        storeReady();
        qsizetype hits = 0;
        for (auto _ : state)
            hits = dao().search(kWord, kYear, kMonth).result().size();
        state.counters["hits"] = double(hits);
    });
}

void searchMonthMemory(benchmark::State &state)
{
    guarded(state, [&] {
        // The bounds are computed once, before timing: from the start of June 2020 up to, but not
        // including, the start of July.
        const qint64 start = DateUtil::monthStart(kYear, kMonth);
        const qint64 end = DateUtil::nextMonthStart(kYear, kMonth);
        qsizetype hits = 0;
        for (auto _ : state)
            hits = scanInMemory(BenchDiary::instance().notes(), start, end).size();
        state.counters["hits"] = double(hits);
    });
}

void searchCategoryOurs(benchmark::State &state)
{
    guarded(state, [&] {
        storeReady();
        // The baseline derives its category by the same call, so both sides search the same notes.
        const qint64 category = busiestCategory();
        qsizetype hits = 0;
        for (auto _ : state)
            hits = dao().searchCategory(category, kWord).result().size();
        state.counters["hits"] = double(hits);
    });
}

void searchCategoryMemory(benchmark::State &state)
{
    guarded(state, [&] {
        const qint64 category = busiestCategory();
        qsizetype hits = 0;
        for (auto _ : state)
            hits = scanInMemory(BenchDiary::instance().notes(), std::numeric_limits<qint64>::min(),
                                std::numeric_limits<qint64>::max(), category)
                       .size();
        state.counters["hits"] = double(hits);
    });
}

} // namespace

void registerNoteBenchmarks()
{
    using Fn = void (*)(benchmark::State &);
    struct Entry {
        // RatioReporter splits this at the slash: the part before it ties a pair together, and
        // "ours" after it marks the app's side. Both names of a pair must therefore share the
        // first part exactly.
        const char *name;
        // A plain function pointer; the lambdas in the table convert to it because they capture
        // nothing.
        Fn fn;
        benchmark::TimeUnit unit;
    };
    // The two sides of a pair stand next to each other, so they run one after the other under
    // similar conditions.
    const Entry entries[] = {
        {"insert/ours", insertOurs, benchmark::kMicrosecond},
        {"insert/raw_sqlite3", insertRaw, benchmark::kMicrosecond},
        {"update/ours", updateOurs, benchmark::kMicrosecond},
        {"update/raw_sqlite3", updateRaw, benchmark::kMicrosecond},
        {"list_all/ours", [](benchmark::State &s) { listOurs(s, ListKind::All); }, benchmark::kMillisecond},
        {"list_all/sort_pairs", [](benchmark::State &s) { listSortPairs(s, ListKind::All); }, benchmark::kMillisecond},
        {"list_category/ours", [](benchmark::State &s) { listOurs(s, ListKind::Category); }, benchmark::kMillisecond},
        {"list_category/sort_pairs", [](benchmark::State &s) { listSortPairs(s, ListKind::Category); },
         benchmark::kMillisecond},
        {"list_trash/ours", [](benchmark::State &s) { listOurs(s, ListKind::Trash); }, benchmark::kMillisecond},
        {"list_trash/sort_pairs", [](benchmark::State &s) { listSortPairs(s, ListKind::Trash); },
         benchmark::kMillisecond},
        {"store_load/ours", storeLoadOurs, benchmark::kMillisecond},
        {"store_load/raw_sqlite3_scan", fullScanRaw, benchmark::kMillisecond},
        {"search_words/ours", searchOurs, benchmark::kMillisecond},
        {"search_words/memory_scan", searchMemory, benchmark::kMillisecond},
        {"search_words_month/ours", searchMonthOurs, benchmark::kMillisecond},
        {"search_words_month/memory_scan", searchMonthMemory, benchmark::kMillisecond},
        {"search_category/ours", searchCategoryOurs, benchmark::kMillisecond},
        {"search_category/memory_scan", searchCategoryMemory, benchmark::kMillisecond},
    };
    // The count has to be the outer loop: with the loops swapped, the diary would change between
    // one entry and the next.
    for (const int count : {10000, 100000})
        for (const Entry &e : entries)
            // Real time, since the app's work happens on the database thread, not the measuring
            // one; CPU time of the whole process beside it, which a busy machine disturbs less.
            // Five repetitions, of which the median counts.
            benchmark::RegisterBenchmark(e.name, e.fn)
                ->Arg(count)
                ->Unit(e.unit)
                ->UseRealTime()
                ->MeasureProcessCPUTime()
                ->Repetitions(5)
                ->DisplayAggregatesOnly(true);
}
