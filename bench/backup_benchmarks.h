#pragma once

// Backup and restore of the 10k-note diary with 200 MB of generated pictures, beside the stock
// tools doing the same file work ("zip -r -6", "unzip" plus a bare sqlite3 import of the rows).
// Registered last: a restore drops the trash notes of the prepared diary.
void registerBackupBenchmarks();
