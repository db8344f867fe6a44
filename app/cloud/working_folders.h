#pragma once

// The private working folder (AppPath::getTempDir) holds only what a running chain makes: the
// data.json of a backup, archives being built or downloaded, an unpacked archive. It is emptied
// when a chain ends and when the diary is opened, so nothing a cut-off chain wrote stays.
namespace WorkingFolders {
// Removes everything in it; what cannot be removed is logged and left.
void clear();
} // namespace WorkingFolders
