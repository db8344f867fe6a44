#pragma once

#include "model/note.h"

// The note written once on the very first start of a diary.
Note makeWelcomeNote();
