#pragma once

#include <QString>

// Creates (with parents) a directory only this user can enter, and refuses one that another
// user owns or that is a symbolic link, so nobody can pre-create it to read or redirect files.
// Throws std::runtime_error with the cause.
void ensurePrivateDir(const QString &path);
