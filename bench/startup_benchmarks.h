#pragma once

// The app from exec to its first frame (empty diary beside a bare Qt window, 100k notes beside the
// empty diary), to its first screen of note cards and to its whole list at 10k–300k notes (beside
// the empty diary), and its resident memory once the store is loaded, on a private Xvfb.
void registerStartupBenchmarks();
// Stops the private display server.
void releaseStartupBenchmarks();
