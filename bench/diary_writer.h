#pragma once

#include "model/note.h"

#include <vector>

class DbWorker;

// Writes notes into the open note database in one transaction with one prepared INSERT, so
// 100k notes take seconds rather than the minutes of one commit per note. All or nothing: an id
// already present fails the whole batch and leaves the table as it was. Blocks until done.
void writeDiary(DbWorker &worker, const std::vector<Note> &notes);
