#pragma once

// The calendar page's month switch against a bare read of that month's rows, at 10k and 100k notes.
void registerCalendarBenchmarks();
