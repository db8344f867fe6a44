#pragma once

// What the GUI thread does for one typed character in a long note, at 10k and 100k notes.
void registerEditorBenchmarks();
