#pragma once

#include "model/note.h"

// How the editor takes a change of its note made elsewhere (the list's menu, the command line,
// another process's write found by the poll). Field by field against `base`, the note as the store
// last had it: a field the editor has not changed since takes the incoming value; a field it has
// changed (typing not yet written back), and the title or body while the user is typing in it,
// keep the editor's value, so typing is never thrown away.
namespace NoteMerge {

enum Typing { None = 0, Title = 1, Content = 2 };

// The editor's note with the incoming change taken in. `typing` names the text fields the user is
// typing in now (Typing flags).
Note merge(const Note &local, const Note &base, const Note &incoming, int typing = None);

// Every stored field equal (contentType is not held by the store).
bool sameFields(const Note &a, const Note &b);

} // namespace NoteMerge
