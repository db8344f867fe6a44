#include "widget/common/preview/preview_markdown.h"

#include "widget/common/preview/emoji_shortcodes.h"

#include <QStringList>

#include <optional>

// The block scan is deliberately cautious: whenever a line might belong to a code block it is
// treated as code, because a wrong emoji inside code is worse than a shortcode left as typed.

namespace {

constexpr int kTabStop = 4;

bool isShortcodeChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '+' || u == '-';
}

qsizetype runLength(const QString &s, qsizetype from, QChar c)
{
    qsizetype i = from;
    while (i < s.size() && s[i] == c)
        ++i;
    return i - from;
}

// Start of the first backtick run of exactly `run` characters at or after `from`, or -1.
qsizetype closingRun(const QString &s, qsizetype from, qsizetype run)
{
    qsizetype i = from;
    while (i < s.size()) {
        if (s[i] != u'`') {
            ++i;
            continue;
        }
        const qsizetype len = runLength(s, i, u'`');
        if (len == run)
            return i;
        i += len;
    }
    return -1;
}

// End (one past the ")") of a link or picture target starting right after "](", or `from` when
// there is no closing parenthesis.
qsizetype destinationEnd(const QString &s, qsizetype from)
{
    int depth = 0;
    for (qsizetype i = from; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'\\') {
            ++i;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (depth == 0)
                return i + 1;
            --depth;
        }
    }
    return from;
}

// End (one past ">") of an autolink such as "<https://x>" starting at `from`, or `from`.
qsizetype autolinkEnd(const QString &s, qsizetype from)
{
    qsizetype i = from + 1;
    const qsizetype schemeStart = i;
    while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == u'+' || s[i] == u'.' || s[i] == u'-'))
        ++i;
    if (i - schemeStart < 2 || i >= s.size() || s[i] != u':' || !s[schemeStart].isLetter())
        return from;
    for (; i < s.size(); ++i) {
        if (s[i] == u'>')
            return i + 1;
        if (s[i].isSpace() || s[i] == u'<')
            return from;
    }
    return from;
}

// Leading whitespace in columns; `start` receives the index of the first other character.
int indentOf(const QString &s, qsizetype from, qsizetype *start)
{
    int col = 0;
    qsizetype i = from;
    for (; i < s.size(); ++i) {
        if (s[i] == u' ')
            ++col;
        else if (s[i] == u'\t')
            col += kTabStop - col % kTabStop;
        else
            break;
    }
    *start = i;
    return col;
}

// Index after any block quote markers ("> ") at the start of the line.
qsizetype afterQuotes(const QString &line)
{
    qsizetype pos = 0;
    for (;;) {
        qsizetype start = 0;
        const int indent = indentOf(line, pos, &start);
        if (indent > 3 || start >= line.size() || line[start] != u'>')
            return pos;
        pos = start + 1;
        if (pos < line.size() && line[pos] == u' ')
            ++pos;
    }
}

struct Fence {
    QChar ch;
    qsizetype length = 0;
};

// A code fence opening at `at` ("```" or "~~~", three or more), if any.
std::optional<Fence> fenceAt(const QString &line, qsizetype at)
{
    if (at >= line.size() || (line[at] != u'`' && line[at] != u'~'))
        return std::nullopt;
    const QChar ch = line[at];
    const qsizetype len = runLength(line, at, ch);
    if (len < 3)
        return std::nullopt;
    // A backtick fence's info string holds no backtick; "```x```" is an inline code span.
    if (ch == u'`' && line.indexOf(u'`', at + len) >= 0)
        return std::nullopt;
    return Fence{ch, len};
}

bool closesFence(const QString &line, qsizetype at, const Fence &fence)
{
    if (at >= line.size() || line[at] != fence.ch)
        return false;
    const qsizetype len = runLength(line, at, fence.ch);
    return len >= fence.length && QStringView(line).mid(at + len).trimmed().isEmpty();
}

bool isThematicBreak(const QString &line, qsizetype at)
{
    if (at >= line.size())
        return false;
    const QChar ch = line[at];
    if (ch != u'-' && ch != u'*' && ch != u'_')
        return false;
    int count = 0;
    for (qsizetype i = at; i < line.size(); ++i) {
        if (line[i] == ch)
            ++count;
        else if (!line[i].isSpace())
            return false;
    }
    return count >= 3;
}

bool isAtxHeading(const QString &line, qsizetype at)
{
    const qsizetype hashes = runLength(line, at, u'#');
    return hashes >= 1 && hashes <= 6 && (at + hashes == line.size() || line[at + hashes].isSpace());
}

// Width of a list marker and the spaces after it ("- ", "12. "), or 0 when `at` holds none.
// `contentAt` receives the index where the item's text starts.
int listMarkerWidth(const QString &line, qsizetype at, qsizetype *contentAt)
{
    qsizetype i = at;
    if (i < line.size() && (line[i] == u'-' || line[i] == u'+' || line[i] == u'*')) {
        ++i;
    } else {
        while (i < line.size() && i - at < 9 && line[i].isDigit())
            ++i;
        if (i == at || i >= line.size() || (line[i] != u'.' && line[i] != u')'))
            return 0;
        ++i;
    }
    const int markerLen = int(i - at);
    if (i < line.size() && line[i] != u' ' && line[i] != u'\t')
        return 0;
    qsizetype start = 0;
    const int spaces = indentOf(line, i, &start);
    *contentAt = start;
    if (start >= line.size() || spaces > 4) // empty item, or an item that starts with indented code
        return markerLen + 1;
    return markerLen + spaces;
}

class BlockScanner {
public:
    QString run(const QString &markdown)
    {
        const QStringList lines = markdown.split(u'\n');
        for (const QString &line : lines)
            feed(line);
        flushParagraph();
        return m_out.join(u'\n');
    }

private:
    void feed(const QString &line)
    {
        const qsizetype body = afterQuotes(line);
        qsizetype start = 0;
        const int indent = indentOf(line, body, &start);

        if (m_fence) {
            if (indent <= m_fenceBase + 3 && closesFence(line, start, *m_fence)) {
                m_fence.reset();
                m_codeMayStart = true;
            }
            m_out << line;
            return;
        }
        if (QStringView(line).mid(body).trimmed().isEmpty()) {
            flushParagraph();
            m_out << line;
            m_codeMayStart = true;
            m_afterBlank = true;
            return;
        }

        qsizetype itemText = 0;
        const int marker = listMarkerWidth(line, start, &itemText);
        const bool listItem = marker > 0 && !isThematicBreak(line, start);
        if (m_afterBlank && !listItem && indent < m_listIndent)
            m_listIndent = 0; // the list ended
        m_afterBlank = false;

        if (indent >= m_listIndent + 4 && m_codeMayStart && m_paragraph.isEmpty()) {
            m_out << line; // indented code
            return;
        }
        if (const auto fence = fenceAt(line, start)) {
            openFence(*fence, indent);
            m_out << line;
            return;
        }
        if (listItem) {
            flushParagraph();
            m_listIndent = indent + marker;
            if (const auto fence = fenceAt(line, itemText)) {
                openFence(*fence, m_listIndent);
                m_out << line;
                return;
            }
            m_paragraph << line;
            m_codeMayStart = false;
            return;
        }
        if (isAtxHeading(line, start) || isThematicBreak(line, start)) {
            flushParagraph();
            m_out << PreviewMarkdown::rewriteInline(line);
            m_codeMayStart = true;
            return;
        }
        m_paragraph << line;
        m_codeMayStart = false;
    }

    void openFence(const Fence &fence, int indent)
    {
        flushParagraph();
        m_fence = fence;
        m_fenceBase = indent >= m_listIndent ? m_listIndent : 0;
    }

    void flushParagraph()
    {
        if (m_paragraph.isEmpty())
            return;
        // Code spans may run over the line breaks of one paragraph, so the lines are rewritten together.
        m_out << PreviewMarkdown::rewriteInline(m_paragraph.join(u'\n'));
        m_paragraph.clear();
    }

    QStringList m_out;
    QStringList m_paragraph;
    std::optional<Fence> m_fence;
    int m_fenceBase = 0;
    int m_listIndent = 0;
    bool m_codeMayStart = true;
    bool m_afterBlank = true;
};

} // namespace

QString PreviewMarkdown::prepare(const QString &markdown) { return BlockScanner().run(markdown); }

QString PreviewMarkdown::rewriteInline(const QString &s)
{
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c == u'\\' && i + 1 < n) {
            out += QStringView(s).mid(i, 2);
            i += 2;
            continue;
        }
        if (c == u'`') {
            const qsizetype run = runLength(s, i, u'`');
            const qsizetype close = closingRun(s, i + run, run);
            const qsizetype end = close >= 0 ? close + run : i + run;
            out += QStringView(s).mid(i, end - i);
            i = end;
            continue;
        }
        if (c == u'!' && QStringView(s).mid(i, 3) == u"![]" && i + 3 < n && (s[i + 3] == u'(' || s[i + 3] == u'[')) {
            out += QStringLiteral("![") + placeholderAlt();
            i += 2; // the "](" that follows keeps its target untouched
            continue;
        }
        if (c == u']' && i + 1 < n && s[i + 1] == u'(') {
            const qsizetype end = qMax(destinationEnd(s, i + 2), i + 2);
            out += QStringView(s).mid(i, end - i);
            i = end;
            continue;
        }
        if (c == u'<') {
            const qsizetype end = autolinkEnd(s, i);
            if (end > i) {
                out += QStringView(s).mid(i, end - i);
                i = end;
                continue;
            }
        }
        if (c == u':') {
            qsizetype j = i + 1;
            while (j < n && isShortcodeChar(s[j]))
                ++j;
            if (j > i + 1 && j < n && s[j] == u':') {
                const QString emoji = EmojiShortcodes::lookup(s.mid(i + 1, j - i - 1));
                if (!emoji.isEmpty()) {
                    out += emoji;
                    i = j + 1;
                    continue;
                }
            }
            // Unknown names stay; the closing colon may still open the next shortcode.
        }
        out += c;
        ++i;
    }
    return out;
}
