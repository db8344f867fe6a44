#pragma once

// Registers every benchmark pair, all of the smaller diary first so each diary is prepared once
// and the larger one is in memory only while its own benchmarks run.
void registerNoteBenchmarks();
