// "keystroke_gui_thread": one character typed (an input-method commit, as Chinese is typed) in the
// middle of a 20k-character note open in the timeline page, with the diary's whole list beside it,
// offscreen. Each iteration runs everything the GUI thread does for it: the editor's edit and
// layout, the text-changed handling, the saver's hand-off to the database thread, the card's
// refresh, the repaint, and the saver's handling of the finished write. The time is the GUI
// thread's CPU time; the database thread's write is not in it (it has its own row, "update").
#include "editor_benchmarks.h"

#include "bench_diary.h"

#include "dao/app_db.h"
#include "dao/note_dao.h"
#include "model/note_list_wrap.h"
#include "widget/common/editor/markdown_editor.h"
#include "widget/common/editor/markdown_editor_wrap_widget.h"
#include "widget/common/editor/note_saver.h"
#include "widget/time_line/timeline_widget.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTextCursor>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kNoteLength = 20000;

// A long diary entry made of the generated notes' paragraphs, newest of the diary.
Note longNote()
{
    const auto &notes = BenchDiary::instance().notes();
    Note n = notes.front();
    qint64 newest = 0;
    QString text;
    for (const Note &other : notes) {
        newest = std::max(newest, other.time);
        if (text.size() < kNoteLength)
            text += other.content + QStringLiteral("\n\n");
    }
    n.id = BenchDiary::kBenchIdBase;
    n.time = newest + 1;
    n.isRemove = 0;
    n.content = text.left(kNoteLength);
    return n;
}

void waitUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void keystrokeOurs(benchmark::State &state)
{
    try {
        BenchDiary::instance().use(int(state.range(0)));
        NoteDao &dao = AppDB::instance().noteDao();
        const Note note = longNote();
        dao.insert(note).waitForFinished();
        NoteListWrap wrap;
        {
            TimelineWidget page(wrap);
            page.resize(1280, 800);
            page.show();
            // The list reads the store, then opens its first note: the long one, the newest.
            waitUntil([&page, &note] { return page.currentNote() && page.currentNote()->id == note.id; });
            auto *editorPage = qobject_cast<MarkdownEditorWrapWidget *>(page.notePage());
            if (!editorPage || editorPage->note()->id != note.id)
                throw std::runtime_error("the long note is not the one open");
            MarkdownEditor *editor = editorPage->editor();
            NoteSaver *saver = editorPage->saver();
            editor->setFocus();
            QTextCursor cursor = editor->textCursor();
            cursor.setPosition(kNoteLength / 2);
            editor->setTextCursor(cursor);
            QCoreApplication::processEvents();
            int typed = 0;
            for (auto _ : state) {
                QInputMethodEvent commit;
                commit.setCommitString(QStringLiteral("字"));
                QCoreApplication::sendEvent(editor, &commit);
                // The repaint and the finished write's handling are the GUI thread's too.
                QCoreApplication::processEvents();
                waitUntil([saver] { return !saver->isUnsaved(); });
                ++typed;
            }
            if (editorPage->note()->content.size() != kNoteLength + typed)
                throw std::runtime_error("the typed characters did not reach the note");
        }
        dao.remove(note.id).waitForFinished();
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

} // namespace

void registerEditorBenchmarks()
{
    for (const int count : {10000, 100000})
        // The measuring thread's own CPU time: the GUI thread's share of a keystroke.
        benchmark::RegisterBenchmark("keystroke_gui_thread", keystrokeOurs)
            ->Arg(count)
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(5)
            ->DisplayAggregatesOnly(true);
}
