#pragma once

#include <functional>

struct CliArgs;
struct Note;

// add's --mood KEY, --weather N and --location TEXT: checked now (an unknown mood code or weather
// number is a UsageError), applied to the new note later.
std::function<void(Note &)> noteFieldOptions(const CliArgs &args);
