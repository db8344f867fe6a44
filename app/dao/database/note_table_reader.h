#pragma once

#include "model/note_ref_list.h"

#include <vector>

struct sqlite3;

// Reads every row of table `note` in table order into note records. The statement steps on the
// calling thread (the connection's own) while a pool thread turns the titles and bodies from
// UTF-8 into text, batch by batch, so a large diary loads in about the time SQLite takes to step
// through it. Each text is held in a buffer of exactly its size. Throws AppError when the table
// cannot be read.
std::vector<NoteRef> readNoteTable(sqlite3 *db);
