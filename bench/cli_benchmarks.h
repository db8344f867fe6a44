#pragma once

// The command line's note commands, a cold start each, beside the sqlite3 shell running the same
// query on the same file, and trash/purge at 100k notes beside the same command at 10k.
void registerCliBenchmarks();
