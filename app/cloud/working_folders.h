#pragma once

// The private working folder (AppPath::getTempDir, one per process) holds only what a running
// chain makes: the data.json of a backup, archives being built or downloaded, an unpacked archive.
// It is emptied when a chain ends; the whole working root when the diary is opened by a process
// that has it alone, so nothing a cut-off chain of any process wrote stays.
namespace WorkingFolders {
// Removes this process's folder and what it holds; what cannot be removed is logged and left.
void clear();
// Empties the whole working root: only while no other process has the diary open.
void clearAll();
} // namespace WorkingFolders
