#pragma once

// "import_dayone/ours" (a Day One zip of the 10k generated notes brought in through the import)
// beside "import_dayone/restore_data_json" (the same notes restored from a data.json), each into
// an emptied diary of its own. Registered after the rows that use the shared prepared diaries.
void registerImportBenchmarks();
