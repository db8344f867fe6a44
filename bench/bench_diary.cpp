/*
 * Prepares generated diaries, one home folder per note count, and switches the app's database
 * between them. A switch closes the open database, generates the notes in memory, fills the home
 * if it is new, then opens the database there. After a release the next use starts over in a new
 * temporary folder.
 */
#include "bench_diary.h"

#include "diary_generator.h"
#include "diary_writer.h"

#include "dao/app_db.h"
#include "platform/headless_platform.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <stdexcept>

BenchDiary &BenchDiary::instance()
{
    static BenchDiary diary;
    return diary;
}

QString BenchDiary::home(int count) const { return m_root->filePath(QStringLiteral("home-%1").arg(count)); }

QString BenchDiary::preparedHome(int count) const
{
    // m_root is tested first because home() dereferences it. The raw copy is the last thing
    // prepare() makes, so its presence marks a finished home.
    return m_root && QFile::exists(home(count) + QStringLiteral("/raw-baseline.db")) ? home(count) : QString();
}

QString BenchDiary::dbPath() const { return AppDB::databasePath(); }

QString BenchDiary::rawPath() const { return home(m_count) + QStringLiteral("/raw-baseline.db"); }

void BenchDiary::prepare(int count)
{
    QElapsedTimer timer;
    timer.start();
    Platform::install(std::make_unique<HeadlessPlatform>(home(count)));
    AppDB::instance().open().waitForFinished();
    writeDiary(AppDB::instance().worker(), m_notes);
    // Closing the last connection checkpoints the WAL, so the file alone holds every row.
    AppDB::instance().close();
    if (!QFile::copy(AppDB::databasePath(), home(count) + QStringLiteral("/raw-baseline.db")))
        throw std::runtime_error("cannot copy the prepared diary");
    std::fprintf(stderr, "prepared a diary of %d notes in %.1f s\n", count, double(timer.elapsed()) / 1000.0);
}

void BenchDiary::use(int count)
{
    if (count == m_count)
        return;
    AppDB::instance().close();
    m_notes = {};
    // Stays -1 until the database is open: if use(10000) throws halfway, the next use(10000) tries
    // again instead of returning early.
    m_count = -1;
    if (!m_root) {
        m_root = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tavelle-bench-XXXXXX"));
        if (!m_root->isValid())
            throw std::runtime_error("cannot create a temporary folder");
    }
    m_notes = DiaryGenerator::generate(count);
    const bool fresh = !QFile::exists(home(count) + QStringLiteral("/raw-baseline.db"));
    if (fresh)
        prepare(count);
    // Needed for a reused home too, since the platform installed last may point at another count's
    // folder.
    Platform::install(std::make_unique<HeadlessPlatform>(home(count)));
    AppDB::instance().open().waitForFinished();
    m_count = count;
}

void BenchDiary::release()
{
    // Closed before m_root is reset, which deletes the folder holding the database.
    AppDB::instance().close();
    m_notes = {};
    m_count = -1;
    m_root.reset();
}

void onBenchDiary(benchmark::State &state, void (*body)(benchmark::State &))
{
    try {
        BenchDiary::instance().use(int(state.range(0)));
        body(state);
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}
