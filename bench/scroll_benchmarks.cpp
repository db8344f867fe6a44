/*
 * Measures one page of scrolling in a real note list widget. The list is filled and laid out by
 * the event loop, so scrollPage first pumps events until the rows are there and the scroll range
 * is steady; the timed loop then just moves the bar and paints.
 */
#include "scroll_benchmarks.h"

#include "bench_diary.h"

#include "dao/app_db.h"
#include "dao/note_dao.h"
#include "model/note_list_wrap.h"
#include "widget/common/note_list/note_list_model.h"
#include "widget/common/note_list/note_list_widget.h"

#include <QCoreApplication>
#include <QListView>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <exception>

namespace {

// The batched layout runs on timer ticks: settled once the scroll range stops growing.
void settle(QListView &view)
{
    // Needs 20 rounds in a row with the same maximum; starting last at -1 makes the first round
    // count as a change.
    int same = 0;
    int last = -1;
    while (same < 20) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const int maximum = view.verticalScrollBar()->maximum();
        same = maximum == last ? same + 1 : 0;
        last = maximum;
    }
}

void scrollPage(benchmark::State &state, int count)
{
    try {
        BenchDiary::instance().use(count);
        NoteListWrap wrap;
        NoteListWidget list(wrap);
        while (list.model()->rowCount() < count)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        list.resize(NoteListWidget::kWidth, 800);
        list.show();
        QListView &view = *list.view();
        settle(view);
        QScrollBar &bar = *view.verticalScrollBar();
        std::fprintf(stderr, "scroll_page at %d notes: %d cards, scroll range %d px, page %d px\n", count,
                     view.model()->rowCount(), bar.maximum(), bar.pageStep());
        for (auto _ : state) {
            // Jumps back to the top instead of stopping short: with a maximum of 1000 and a page
            // of 300 the positions run 0, 300, 600, 900, 0.
            const int next = bar.value() + bar.pageStep();
            bar.setValue(next > bar.maximum() ? 0 : next);
            // repaint() paints at once, inside the iteration, where update() would leave the
            // painting to the event loop.
            view.viewport()->repaint();
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

} // namespace

void registerScrollBenchmarks()
{
    benchmark::RegisterBenchmark("scroll_page/ours", [](benchmark::State &s) { scrollPage(s, 100000); })
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(5)
        ->DisplayAggregatesOnly(true);
    // Registered under 100000 although it scrolls 10000 notes: the ratio table pairs rows by equal
    // arguments.
    benchmark::RegisterBenchmark("scroll_page/diary_of_10k", [](benchmark::State &s) { scrollPage(s, 10000); })
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(5)
        ->DisplayAggregatesOnly(true);
}
