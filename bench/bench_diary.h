#pragma once

#include "model/note.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace benchmark {
class State;
}

// The prepared diaries the benchmarks share: one home per note count under one temporary folder,
// generated the first time a count is used and reused by every later benchmark of that count.
// Benchmarks that write undo their writes, so every benchmark sees the same rows.
class BenchDiary {
public:
    static BenchDiary &instance();

    // Makes the diary of `count` notes current: its home is the installed platform's documents
    // directory and AppDB has its note.db open.
    void use(int count);

    // The current diary's notes in table order (the in-memory baselines scan these).
    const std::vector<Note> &notes() const { return m_notes; }
    // The app's note.db, and a copy of it made right after generation for the raw writes.
    QString dbPath() const;
    QString rawPath() const;

    // The home of the diary of `count` notes; empty when it was not prepared in this run.
    QString preparedHome(int count) const;

    // Closes the database and removes every prepared diary.
    void release();

    // Ids handed to notes the benchmarks insert: above every generated id, so they are easy to undo.
    static constexpr qint64 kBenchIdBase = 4000000000000;

private:
    QString home(int count) const;
    void prepare(int count);

    std::unique_ptr<QTemporaryDir> m_root;
    int m_count = -1;
    std::vector<Note> m_notes;
};

// Runs `body` on the diary of state.range(0) notes; a failure skips the row with its message.
void onBenchDiary(benchmark::State &state, void (*body)(benchmark::State &));
