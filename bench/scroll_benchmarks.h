#pragma once

// "scroll_page": the note list scrolled down by one page and its viewport painted, offscreen, at
// 100k notes beside the same at 10k (the cost must not grow with the diary).
void registerScrollBenchmarks();
