/*
 * Streams one HTML page to a file: the head and style first, then an article for each entry, then
 * the closing tags. A note's picture links become data addresses before its Markdown is rendered,
 * so the renderer sees ordinary link targets. One picture cache lives for the whole run, trading
 * memory for fewer reads. Cancellation is looked at between notes, and a throw on the way leaves a
 * partial page at the path.
 */
#include "exchange/export/html_export.h"

#include "exchange/export/export_fields.h"
#include "exchange/export/export_set.h"
#include "exchange/export/picture_links.h"
#include "utils/app_error.h"
#include "utils/log.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QMimeDatabase>
#include <md4c-html.h>

namespace
{

const char kStyle[] = R"(
:root { color-scheme: light dark; --ink: #222; --page: #fafafa; --card: #fff; --hint: #5f5f66; --line: #e3e3e8; }
@media (prefers-color-scheme: dark) { :root { --ink: #e8e8ec; --page: #17171a; --card: #222226; --hint: #a9a9b2; --line: #3a3a40; } }
body { margin: 0; background: var(--page); color: var(--ink); font: 16px/1.7 system-ui, "Noto Sans CJK SC", "WenQuanYi Micro Hei", "Microsoft YaHei", sans-serif; }
main { max-width: 46em; margin: 0 auto; padding: 2em 1em; }
article { background: var(--card); border: 1px solid var(--line); border-radius: 10px; padding: 1.2em 1.5em; margin: 0 0 1.5em; }
article h2 { margin: 0 0 .2em; font-size: 1.35em; }
.meta { color: var(--hint); margin: 0 0 1em; font-size: .9em; }
.count { color: var(--hint); }
img { max-width: 100%; height: auto; }
pre, code { white-space: pre-wrap; }
blockquote { margin-left: 0; padding-left: 1em; border-left: 3px solid var(--line); color: var(--hint); }
table { border-collapse: collapse; } td, th { border: 1px solid var(--line); padding: .2em .5em; }
)";

// md4c calls this many times with pieces of the page that have no terminating zero, so the size
// decides how much is taken. `out` is the byte array renderMarkdown passes along.
void collect(const MD_CHAR *text, MD_SIZE size, void *out)
{
    static_cast<QByteArray *>(out)->append(text, qsizetype(size));
}

class Output
{
public:
    explicit Output(const QString &path) : m_file(path)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail();
    }
    void put(const QByteArray &bytes)
    {
        // A short write counts as a failure too, not only the -1 of an error.
        if (m_file.write(bytes) != bytes.size())
            fail();
    }
    void put(const QString &text) { put(text.toUtf8()); }
    // Has to be called once everything is put: QFile buffers, so a full disk may show only at the
    // flush, and the destructor would drop that error without a word.
    void close()
    {
        if (!m_file.flush())
            fail();
        m_file.close();
    }

private:
    [[noreturn]] void fail()
    {
        throw AppError(
            QCoreApplication::translate("HtmlExport", "无法写入 %1: %2").arg(m_file.fileName(), m_file.errorString()));
    }
    QFile m_file;
};

// Each picture read and encoded once, however many notes show it.
class EmbeddedPictures
{
public:
    explicit EmbeddedPictures(QString dir) : m_dir(std::move(dir)) {}
    std::optional<QString> address(const QString &name)
    {
        if (const auto it = m_done.constFind(name); it != m_done.constEnd())
            return *it;
        QFile file(m_dir + name);
        // Nothing is stored on this path, so a later link to the same name tries the file again.
        // The empty answer makes the rewrite keep the link as it was.
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcFiles) << "export: a note shows a picture that cannot be read";
            return std::nullopt;
        }
        const QByteArray bytes = file.readAll();
        // Name and bytes are both consulted, so a picture with a missing or unknown ending can
        // still get its type from its content.
        const QString mime = QMimeDatabase().mimeTypeForFileNameAndData(name, bytes).name();
        const QString address = QStringLiteral("data:%1;base64,").arg(mime) + QString::fromLatin1(bytes.toBase64());
        m_done.insert(name, address);
        return address;
    }

private:
    QString m_dir;
    QHash<QString, QString> m_done;
};

} // namespace

// The pieces gather in `html` through collect(). Should md4c report a failure, whatever it had
// produced so far is replaced by the escaped source in one paragraph, so the note's text still
// gets out.
QByteArray HtmlExport::renderMarkdown(const QString &markdown)
{
    const QByteArray source = markdown.toUtf8();
    QByteArray html;
    // GitHub's dialect (tables, strike-through, task lists, bare links) as the editor's preview
    // shows it; raw HTML stays text.
    if (md_html(source.constData(), MD_SIZE(source.size()), &collect, &html, MD_DIALECT_GITHUB | MD_FLAG_NOHTML, 0) !=
        0)
        html = "<p>" + markdown.toHtmlEscaped().toUtf8() + "</p>";
    return html;
}

void HtmlExport::write(const ExportSet &set, const QString &path, ChainControl &control)
{
    Output out(path);
    const qint64 total = set.entries.size();
    const QString title = QCoreApplication::translate("HtmlExport", "Tavelle 日记");
    // The policy admits what the page uses: pictures from data addresses and the inline style
    // block. Embedding pictures another way, or moving the style out of the page, needs a change
    // here as well.
    out.put(QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\">\n"
                           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; "
                           "style-src 'unsafe-inline'\">\n<title>%2</title>\n<style>")
                .arg(QLocale().bcp47Name().toHtmlEscaped(), title.toHtmlEscaped()));
    out.put(QByteArray(kStyle));
    out.put(QStringLiteral("</style>\n</head>\n<body>\n<main>\n<h1>%1</h1>\n<p class=\"count\">%2</p>\n")
                .arg(title.toHtmlEscaped(),
                     QCoreApplication::translate("HtmlExport", "%n 篇日记", nullptr, int(total)).toHtmlEscaped()));
    EmbeddedPictures pictures(set.picturesDir);
    control.setProgress(0, total);
    for (qint64 i = 0; i < total; ++i) {
        control.throwIfCancelled();
        const ExportEntry &entry = set.entries.at(i);
        // Must come before rendering, as the rewrite looks for link addresses in Markdown. A
        // picture that cannot be read keeps its assets address, which the page's policy does not
        // load.
        const QString body = PictureLinks::rewrite(entry.note->content,
                                                   [&pictures](const QString &name) { return pictures.address(name); });
        // Both places are filled by one arg() call: with two chained calls, a heading that holds
        // "%2" would swallow the summary. Escaping happens here because these two texts bypass the
        // Markdown renderer.
        out.put(
            QStringLiteral("<article>\n<header>\n<h2>%1</h2>\n<p class=\"meta\">%2</p>\n</header>\n")
                .arg(ExportFields::heading(*entry.note).toHtmlEscaped(), ExportFields::summary(entry).toHtmlEscaped()));
        out.put(renderMarkdown(body));
        out.put(QByteArray("</article>\n"));
        control.setProgress(i + 1, total);
    }
    out.put(QByteArray("</main>\n</body>\n</html>\n"));
    out.close();
}
