#pragma once

#include "model/category.h"
#include "model/note.h"
#include "model/note_ref_list.h"

#include <QList>
#include <optional>

// Notes and categories for tests: built from the fields a test names, stored and read back
// through the real DAOs of the open database.
struct NoteFields {
    qint64 id = 0;
    qint64 time = 0; // 0: the id, so a later id is a newer note
    QString title;
    QString content;
    int isRemove = 0;
    qint64 categoryId = -1;
    QString mood = QStringLiteral("MOOD_HAPPY");
};
Note seedNote(const NoteFields &fields);

// Each inserted in order; waits for every insert.
void storeNotes(const QList<Note> &notes);
void storeCategories(const QList<Category> &categories);
// The note as the database holds it now, live or in the trash (the read queues behind every
// write started before it); none when there is no such row.
std::optional<Note> readNote(qint64 id);

QList<qint64> noteIds(const QList<Note> &notes);
QList<qint64> noteIds(const QList<NoteRef> &notes);
