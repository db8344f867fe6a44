#pragma once

#include <QString>

class ChainControl;

// Copies a folder tree with byte progress and cancelling: folders and regular files keep their
// relative paths and modification times; ".DS_Store" files and symbolic links are left out.
namespace TreeCopy {
void copy(const QString &from, const QString &to, ChainControl &control);
} // namespace TreeCopy
