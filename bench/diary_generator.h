#pragma once

#include "model/note.h"

#include <QtGlobal>
#include <vector>

// Builds believable diaries for benchmarks and for trying the app with many notes. The same
// count and seed always give the same notes, on every machine: the generator has its own
// PRNG and maps numbers to ranges itself (std distributions differ between libraries).
namespace DiaryGenerator {

// 2025-01-01T00:00:00Z: the diaries end here, so runs do not depend on today's date.
constexpr qint64 kEndMs = 1735689600000;
// Ten years of 365.25 days before kEndMs.
constexpr qint64 kSpanMs = qint64(3652.5 * 24 * 3600 * 1000);
constexpr quint64 kDefaultSeed = 0x7a7e11e5eedULL;

// The handful of category ids a note may carry (creation times, like real category ids).
const std::vector<qint64> &categoryIds();

// `count` notes in table order: ids strictly increasing and unique, `time` spread over the ten
// years (a few back-dated), mixed Chinese/Latin Markdown bodies, ~5 % in the trash and ~30 %
// in a category.
std::vector<Note> generate(int count, quint64 seed = kDefaultSeed);

} // namespace DiaryGenerator
