#pragma once

#include <functional>

struct CliArgs;
struct Note;

// The note options add and edit share (--title, --time, --category, --mood, --weather,
// --location): checked now (a bad value is a UsageError), and later set on the note, only those
// given.
std::function<void(Note &)> noteFieldOptions(const CliArgs &args);
