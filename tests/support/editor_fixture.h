#pragma once

#include "model/note.h"

#include <memory>

class MarkdownEditorWrapWidget;

// An editor page as a timeline opens it, 800 × 700 and shown, over a note of the open database.
class EditorFixture {
public:
    EditorFixture();
    ~EditorFixture();

    // The page for `note`; `hasRow` false for a note not stored yet (its first change stores it).
    MarkdownEditorWrapWidget &open(const Note &note, bool hasRow = true);
    // Stores a new note with this text, then opens it.
    MarkdownEditorWrapWidget &openStored(const QString &title, const QString &content);
    // The page goes, as it does when another note is opened.
    void close();

    MarkdownEditorWrapWidget *page() const { return m_page.get(); }

private:
    std::unique_ptr<MarkdownEditorWrapWidget> m_page;
};
