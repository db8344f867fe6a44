// A note's text on its way to the preview: our rewriting (emoji shortcodes, picture alt texts),
// then Qt's Markdown reader and layout with the preview's options.
#include "widget/common/preview/preview_markdown.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv); // lives for the whole run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString prepared = PreviewMarkdown::prepare(text);
    QTextDocument document;
    document.setMarkdown(prepared, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                                     QTextDocument::MarkdownNoHTML));
    document.setTextWidth(400);
    (void)document.documentLayout()->documentSize();
    return 0;
}
