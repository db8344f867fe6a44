#pragma once

#include <QString>

// Rewrites note text before it reaches the Markdown renderer: GitHub emoji shortcodes become
// their emoji, and pictures with an empty alt text get one (the renderer silently drops a
// picture without it). Code blocks, code spans and link targets are left exactly as typed.
class PreviewMarkdown {
public:
    static QString prepare(const QString &markdown);

    // Alt text given to a picture written as "![](...)".
    static QString placeholderAlt() { return QStringLiteral("image"); }

    // Only the inline rewriting, for one paragraph's text (no block structure is looked at).
    static QString rewriteInline(const QString &text);
};
