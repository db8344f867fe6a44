#pragma once

#include <QString>

// Where the backup folder and restore file choosers open: the folder last used for either,
// remembered in the settings, else the user's Documents folder. Never the diary's own data
// folder, whose internal files (.box, .lock) are nothing to pick.
namespace BackupFolders {
QString startFolder();
// Remembers the folder of a chosen backup folder or restore file (`path` is either).
void remember(const QString &path);
// The restore chooser's filter: archives and data files.
QString restoreFilter();
} // namespace BackupFolders
