#pragma once

// "export/ours" (the diary's 10k notes to a Markdown folder through ExportService) beside
// "export/bare_loop" (the same files, names and bytes, written by a bare loop of QFile writes).
void registerExportBenchmarks();
