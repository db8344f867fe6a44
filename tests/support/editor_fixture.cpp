#include "support/editor_fixture.h"

#include "support/note_seed.h"
#include "widget/common/editor/markdown_editor_wrap_widget.h"

EditorFixture::EditorFixture() = default;
EditorFixture::~EditorFixture() = default;

MarkdownEditorWrapWidget &EditorFixture::open(const Note &note, bool hasRow)
{
    // The new page first, then the old one goes: the order a timeline switches notes in.
    auto page = std::make_unique<MarkdownEditorWrapWidget>(note, hasRow);
    page->resize(800, 700);
    page->show();
    m_page = std::move(page);
    return *m_page;
}

MarkdownEditorWrapWidget &EditorFixture::openStored(const QString &title, const QString &content)
{
    Note n;
    n.title = title;
    n.content = content;
    storeNotes({n});
    return open(n);
}

void EditorFixture::close() { m_page.reset(); }
