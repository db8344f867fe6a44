#pragma once

#include <QString>
#include <optional>

// Three-way merge of two edits of one text, line by line, against the version both started from.
// Edits that touch different lines are both kept; an edit made on one side only is taken; the same
// edit on both sides is taken once. Edits of the same lines (or insertions at the same place) that
// differ make no merge: nullopt, and the caller keeps both versions.
std::optional<QString> mergeLines(const QString &base, const QString &ours, const QString &theirs);
