#pragma once

// The statistics page's data against a bare scan of what it needs, at 10k and 100k notes.
void registerStatisticsBenchmarks();
