/*
 * Renders short Markdown texts in a MarkdownPreviewWidget and inspects the QTextDocument behind
 * it: character formats, blocks, lists, tables and pictures. Cases that depend on layout,
 * scrolling or clicks show the widget and wait for its window first, while others read the
 * document straight after construction. Two cases call PreviewMarkdown::prepare() directly,
 * because they are about the rewritten source and not its rendering. The theme is shared by the
 * whole process, so cleanup() puts the light look back. Web pictures come from a local HTTP server
 * through a PictureCache handed to the widget.
 */
#include "gui/picture_cache.h"
#include "gui/theme/theme_colors.h"
#include "support/local_http_server.h"
#include "widget/common/preview/markdown_preview_widget.h"
#include "widget/common/preview/preview_markdown.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <memory>

namespace {

// A header row, an alignment row and two body rows. The alignment row sets the columns and is not
// shown, so the rendered table has three rows.
const QString kTableTemplate = QStringLiteral("| 左对齐 | 右对齐 | 居中对齐 |\n| :-----| ----: | :----: |\n"
                                              "| 单元格 | 单元格 | 单元格 |\n| 单元格 | 单元格 | 单元格 |");

// Encodes a plain red picture in memory. The format is named because a buffer has no file name to
// take it from.
QByteArray png(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Looks only at the direct children of the root frame, so a table nested in another frame is not
// found. Gives null when there is none, which callers check before using it.
QTextTable *firstTable(QTextDocument *doc)
{
    for (QTextFrame *frame : doc->rootFrame()->childFrames())
        if (auto *table = qobject_cast<QTextTable *>(frame))
            return table;
    return nullptr;
}

struct Picture {
    QString name;
    QTextImageFormat format;
};

// Collects the pictures in document order. A picture is a text fragment whose character format is
// an image format, so blocks are walked first and their fragments second.
QList<Picture> pictures(QTextDocument *doc)
{
    QList<Picture> out;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                out.append({f.name(), f});
            }
    return out;
}

// Gives the format of the first character of the first match. The text must occur in the document:
// a failed search leads to position 0 and so to an unrelated format.
QTextCharFormat formatOf(QTextDocument *doc, const QString &text)
{
    const QTextCursor found = doc->find(text);
    QTextCursor at(doc);
    // QTextCursor::charFormat() describes the character before the cursor, hence the + 1. For a
    // match starting at 10 the cursor goes to 11 and reports the character at 10; at 10 it would
    // report the one before the match.
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
}

} // namespace

// The read-only Markdown rendering of a note body.
class TestMarkdownPreview : public QObject {
    Q_OBJECT

    QString plain(const QString &markdown) { return MarkdownPreviewWidget(markdown).document()->toPlainText(); }

private slots:
    // Also runs after each data row, so a row that ends in the dark look does not colour the next
    // one.
    void cleanup() { Theme::setScheme(Theme::Scheme::Light); }

    // Code, quotes, tables and links take the look's colours, whether the preview was made in
    // that look or the look changed while it was shown (and back again, which must undo every
    // colour the dark look set).
    void coloursFollowTheLook_data()
    {
        QTest::addColumn<QList<Theme::Scheme>>("switches");
        using S = Theme::Scheme;
        // An empty list sets no scheme at all, so the preview is made in the look already in
        // force.
        QTest::newRow("made in light") << QList<S>{};
        QTest::newRow("made in dark") << QList<S>{S::Dark};
        QTest::newRow("light, switched to dark") << QList<S>{S::Light, S::Dark};
        QTest::newRow("dark, switched to light") << QList<S>{S::Dark, S::Light};
        QTest::newRow("light, dark, light") << QList<S>{S::Light, S::Dark, S::Light};
    }
    void coloursFollowTheLook()
    {
        QFETCH(QList<Theme::Scheme>, switches);
        using Theme::Role;
        // The first scheme is set before the preview exists and taken off the list, leaving the
        // later ones for the loop after it is shown. With light, dark, light the preview is made
        // in light, then switched to dark and back.
        if (!switches.isEmpty())
            Theme::setScheme(switches.takeFirst());
        MarkdownPreviewWidget preview(QStringLiteral("# Title\n\nsome `inline` text and [a link](https://example.org)\n\n"
                                                     "```\nfenced code\n```\n\n> quoted words\n\n") +
                                      kTableTemplate);
        preview.resize(500, 600);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        for (Theme::Scheme scheme : switches)
            Theme::setScheme(scheme);
        const auto colour = [](Role role) { return Theme::color(role); };
        QTextDocument *doc = preview.document();

        QCOMPARE(preview.palette().color(QPalette::Base), colour(Role::Window));
        QCOMPARE(preview.palette().color(QPalette::Text), colour(Role::Text));
        // A code block has its background on the block format, so the whole line is filled; inline
        // code below has it on the characters.
        QCOMPARE(doc->find(QStringLiteral("fenced code")).blockFormat().background().color(), colour(Role::CodeBackground));
        QCOMPARE(formatOf(doc, QStringLiteral("fenced code")).foreground().color(), colour(Role::Text));
        QCOMPARE(formatOf(doc, QStringLiteral("inline")).background().color(), colour(Role::CodeBackground));
        QCOMPARE(formatOf(doc, QStringLiteral("a link")).foreground().color(), colour(Role::PrimaryText));
        QCOMPARE(formatOf(doc, QStringLiteral("quoted words")).foreground().color(), colour(Role::QuoteText));
        // Plain text and headings keep no colour of their own: the palette's text shows.
        QVERIFY(!formatOf(doc, QStringLiteral("some")).hasProperty(QTextFormat::ForegroundBrush));
        QVERIFY(!formatOf(doc, QStringLiteral("some")).hasProperty(QTextFormat::BackgroundBrush));
        QVERIFY(!formatOf(doc, QStringLiteral("Title")).hasProperty(QTextFormat::ForegroundBrush));
        QTextTable *table = firstTable(doc);
        QVERIFY(table);
        QCOMPARE(table->format().borderBrush().color(), colour(Role::TableBorder));
        // Row 0 is the header and must be filled in each column. Row 1 must have no background
        // property at all, which is stricter than comparing its colour.
        for (int col = 0; col < table->columns(); ++col) {
            QCOMPARE(table->cellAt(0, col).format().background().color(), colour(Role::TableHeader));
            QVERIFY(!table->cellAt(1, col).format().hasProperty(QTextFormat::BackgroundBrush));
        }

        // The quote's bar is drawn in its indent.
        const QTextBlock quote = doc->find(QStringLiteral("quoted words")).block();
        const QRectF box = doc->documentLayout()->blockBoundingRect(quote);
        // The preview is still scrolled to the top, so document coordinates can be used as
        // positions in the grabbed viewport.
        const QImage shot = preview.viewport()->grab().toImage();
        const QPoint inBar(int(doc->documentMargin()) + 13, int(box.center().y()));
        // The grabbed image is in device pixels while inBar is in logical ones. At a ratio of 2
        // and a margin of 10, x = 23 becomes 46. Comparing rgb() leaves out the alpha and colour
        // model that a QColor comparison would include.
        QCOMPARE(shot.pixelColor(inBar * shot.devicePixelRatio()).rgb(), colour(Role::QuoteBar).rgb());
    }

    void emptyBodyIsEmpty()
    {
        // The braces matter: with QString() the line would declare a function instead of a widget.
        MarkdownPreviewWidget preview(QString{});
        QVERIFY(preview.document()->isEmpty());
    }

    void tableTemplateHasThreeAlignedColumns()
    {
        MarkdownPreviewWidget preview(kTableTemplate);
        QTextTable *table = firstTable(preview.document());
        QVERIFY(table);
        QCOMPARE(table->columns(), 3);
        QCOMPARE(table->rows(), 3); // header and two body rows
        const Qt::Alignment expected[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
        // Header cells are aligned like their column, too.
        for (int col = 0; col < 3; ++col)
            QCOMPARE(table->cellAt(0, col).firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                     expected[col]);
        QVERIFY(table->format().borderCollapse());
        for (int row = 1; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                const QTextTableCell cell = table->cellAt(row, col);
                QCOMPARE(cell.firstCursorPosition().block().text(), QStringLiteral("单元格"));
                QCOMPARE(cell.firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                         expected[col]);
            }
    }

    void taskItems_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<int>("marker");
        QTest::newRow("open task") << QStringLiteral("- [ ] buy milk") << int(QTextBlockFormat::MarkerType::Unchecked);
        QTest::newRow("done task") << QStringLiteral("- [x] buy milk") << int(QTextBlockFormat::MarkerType::Checked);
        QTest::newRow("done task, capital X")
            << QStringLiteral("- [X] buy milk") << int(QTextBlockFormat::MarkerType::Checked);
        // The leading newline must not keep the line from being read as a list item.
        QTest::newRow("as the toolbar inserts it")
            << QStringLiteral("\n- [ ] buy milk") << int(QTextBlockFormat::MarkerType::Unchecked);
        // Still a list item, but without a check box, so it guards against marking ordinary items.
        QTest::newRow("plain item") << QStringLiteral("- buy milk") << int(QTextBlockFormat::MarkerType::NoMarker);
    }
    void taskItems()
    {
        QFETCH(QString, markdown);
        QFETCH(int, marker);
        MarkdownPreviewWidget preview(markdown);
        const QTextBlock item = preview.document()->find(QStringLiteral("buy milk")).block();
        // The brackets have to turn into a block marker: the line is in a real list, and its text
        // no longer holds "[ ]" or "[x]".
        QVERIFY(item.textList());
        QCOMPARE(int(item.blockFormat().marker()), marker);
        QCOMPARE(item.text(), QStringLiteral("buy milk"));
    }

    void emojiShortcodes_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("shown");
        QTest::newRow("known name") << QStringLiteral("I :smile: today") << QString::fromUtf8("I 😄 today");
        QTest::newRow("plus sign") << QStringLiteral(":+1:") << QString::fromUtf8("👍");
        // Names are case-sensitive, so the colons and letters are left as typed.
        QTest::newRow("uppercase stays") << QStringLiteral(":Smile:") << QStringLiteral(":Smile:");
        QTest::newRow("unknown stays") << QStringLiteral(":nosuchname:") << QStringLiteral(":nosuchname:");
        // The colon that ends the unknown name must still be able to open the next one.
        // ":nosuchname:" is not replaced, but its last colon together with "smile:" forms
        // ":smile:", which is.
        QTest::newRow("unknown then known")
            << QStringLiteral("a:nosuchname:smile:") << QString::fromUtf8("a:nosuchname😄");
        QTest::newRow("code span stays") << QStringLiteral("`:smile:` :smile:") << QString::fromUtf8(":smile: 😄");
        // A span opened by two backticks is closed only by two. The single one inside must not end
        // it, or the shortcode after it would be replaced.
        QTest::newRow("double backtick span")
            << QStringLiteral("``a ` :smile:`` b") << QStringLiteral("a ` :smile: b");
        QTest::newRow("fenced code stays")
            << QStringLiteral(":smile:\n```\n:smile:\n```\n:smile:")
            << QString::fromUtf8("😄\n:smile:\n😄");
        // The fence is indented by two spaces to belong to the item, so it has to be recognised
        // away from the start of the line.
        QTest::newRow("tilde fence in a list stays")
            << QStringLiteral("- item\n  ~~~\n  :smile:\n  ~~~") << QStringLiteral("item\n:smile:");
        // Four spaces after an empty line make a code block; the unindented line after it is text
        // again and gets its emoji.
        QTest::newRow("indented code stays")
            << QStringLiteral("text\n\n    :smile:\n\n:smile:") << QString::fromUtf8("text\n:smile:\n😄");
        // The item's text starts at column 2, so two spaces continue the item as an ordinary
        // paragraph and the shortcode is replaced.
        QTest::newRow("list paragraph after an empty line")
            << QStringLiteral("- a\n\n  :smile:") << QString::fromUtf8("a\n😄");
        // Indented code inside the item needs the item's 2 columns plus 4 more. These six spaces
        // are therefore code, while four spaces would still be a paragraph here.
        QTest::newRow("code inside a list item stays")
            << QStringLiteral("- a\n\n      :smile:") << QStringLiteral("a\n:smile:");
        // The fence markers come after the quote sign, and the text after the quote is outside the
        // code again.
        QTest::newRow("fence in a quote stays")
            << QStringLiteral("> ```\n> :smile:\n> ```\n\n:smile:") << QString::fromUtf8(":smile:\n😄");
        // In the Markdown this is one backslash before the colon. The rendering drops the
        // backslash and shows the name as plain text.
        QTest::newRow("escaped colon") << QStringLiteral("\\:smile:") << QStringLiteral(":smile:");
        QTest::newRow("in a table cell") << QStringLiteral("| a |\n| --- |\n| :tada: |") << QString::fromUtf8("a\n🎉");
    }
    void emojiShortcodes()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, shown);
        // Trimming removes the empty blocks around the content, such as the one Qt keeps before a
        // table at the start of a document.
        QCOMPARE(plain(markdown).trimmed(), shown);
    }

    void linkTargetsAreNotRewritten()
    {
        // Covers both a bracketed link's target and an autolink. The source is compared because a
        // target does not appear in the rendered text, so a changed one would go unnoticed there.
        const QString source = QStringLiteral("[a](https://x.test/:smile:/) <https://y.test/:smile:>");
        QCOMPARE(PreviewMarkdown::prepare(source), source);
    }

    void inlineExtensions()
    {
        MarkdownPreviewWidget preview(QStringLiteral("<b>x</b> ~~gone~~ see https://example.com/a now"));
        QTextDocument *doc = preview.document();
        // The HTML tags stay as visible text, while the tildes disappear into a format.
        QCOMPARE(doc->toPlainText(), QStringLiteral("<b>x</b> gone see https://example.com/a now"));
        // The tags must not act as markup either, so the text within them keeps a weight below
        // bold.
        QVERIFY(formatOf(doc, QStringLiteral("<b>x</b>")).fontWeight() < QFont::Bold);
        QVERIFY(formatOf(doc, QStringLiteral("gone")).fontStrikeOut());
        // A bare address becomes a link to itself, without brackets around it.
        QCOMPARE(formatOf(doc, QStringLiteral("https://example.com/a")).anchorHref(),
                 QStringLiteral("https://example.com/a"));
    }

    void lineBreaks_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QStringList>("blocks");
        QTest::newRow("soft break is a space")
            << QStringLiteral("line one\nline two") << QStringList{QStringLiteral("line one line two")};
        QTest::newRow("empty line starts a paragraph")
            << QStringLiteral("line one\n\nline two") << QStringList{QStringLiteral("line one"), QStringLiteral("line two")};
    }
    void lineBreaks()
    {
        QFETCH(QString, markdown);
        QFETCH(QStringList, blocks);
        MarkdownPreviewWidget preview(markdown);
        QStringList shown;
        // Each paragraph is one text block, so the number of list entries shows where the Markdown
        // was split.
        for (QTextBlock b = preview.document()->begin(); b.isValid(); b = b.next())
            shown << b.text();
        QCOMPARE(shown, blocks);
    }

    void nothingIsSelectableOrFollowed()
    {
        MarkdownPreviewWidget preview(QStringLiteral("[a link](https://example.com) and text\n\n- [ ] task"));
        preview.resize(500, 300);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QCOMPARE(preview.textInteractionFlags(), Qt::NoTextInteraction);
        QVERIFY(!preview.openLinks());
        QVERIFY(!preview.openExternalLinks());

        QSignalSpy anchors(&preview, &QTextBrowser::anchorClicked);
        QTextCursor onLink(preview.document());
        // Position 2 is inside the words "a link". cursorRect() gives viewport coordinates, which
        // is where the click is sent.
        onLink.setPosition(2);
        QTest::mouseClick(preview.viewport(), Qt::LeftButton, {}, preview.cursorRect(onLink).center());
        // The signal itself must stay silent, not just the navigation: anchorClicked is emitted
        // even when openLinks is off.
        QCOMPARE(anchors.count(), 0);
        QVERIFY(preview.textCursor().selectedText().isEmpty());

        // A click on the check box leaves it as it was.
        const QTextBlock task = preview.document()->find(QStringLiteral("task")).block();
        const QRectF box = preview.document()->documentLayout()->blockBoundingRect(task);
        // The check box is drawn left of the item's text, outside the block's rectangle, so the
        // click goes 10 pixels to the left of it at mid height.
        QTest::mouseClick(preview.viewport(), Qt::LeftButton, {},
                          QPoint(int(box.left()) - 10, int(box.center().y())));
        QCOMPARE(task.blockFormat().marker(), QTextBlockFormat::MarkerType::Unchecked);
    }

    void startsAtTheTop()
    {
        MarkdownPreviewWidget preview(QStringLiteral("line\n\n").repeated(200) + QStringLiteral("end"));
        preview.resize(400, 200);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // There must be something to scroll, or the value below would be 0 whatever the widget
        // did.
        QVERIFY(preview.verticalScrollBar()->maximum() > 0);
        QCOMPARE(preview.verticalScrollBar()->value(), 0);
    }

    void padding()
    {
        MarkdownPreviewWidget preview(QStringLiteral("x"));
        QCOMPARE(preview.document()->documentMargin(), qreal(MarkdownPreviewWidget::kPadding));
    }

    void localPictures_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("alt");
        QTest::newRow("file:/// with empty alt, as inserted") << QStringLiteral("file://") << QString();
        QTest::newRow("four slashes") << QStringLiteral("file:///") << QString();
        QTest::newRow("with alt text") << QStringLiteral("file://") << QStringLiteral("cat");
        // The opening bracket is part of the prefix and also tells the test to use the angled
        // form.
        QTest::newRow("in angle brackets") << QStringLiteral("<file://") << QString();
    }
    void localPictures()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, alt);
        QTemporaryDir dir;
        // A name with a space and brackets: written in the <…> form it still shows.
        const bool angled = prefix.startsWith(QLatin1Char('<'));
        const QString path = dir.filePath(angled ? QStringLiteral("wide (1) x.png") : QStringLiteral("wide.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png({2000, 100}));
        // Closing writes out the buffered bytes, so the preview finds a complete picture on disk.
        file.close();
        const QString url = (angled ? prefix.mid(1) : prefix) + path;
        const QString target = angled ? QLatin1Char('<') + url + QLatin1Char('>') : url;

        // Both values go into one arg() call, so a percent sign in the target is not taken for a
        // placeholder, as it could be with chained calls.
        MarkdownPreviewWidget preview(QStringLiteral("before\n\n![%1](%2)\n\nafter").arg(alt, target));
        preview.resize(600, 400);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));

        const QList<Picture> shown = pictures(preview.document());
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].name, url);
        // The stored picture keeps its full size. Only the format's width and height are reduced,
        // so both are checked separately.
        const QImage image = preview.document()->resource(QTextDocument::ImageResource, QUrl(url)).value<QImage>();
        QCOMPARE(image.size(), QSize(2000, 100));
        // Scaled down to the page, proportions kept.
        const int limit = preview.pictureWidthLimit();
        QVERIFY(limit > 0 && limit < preview.viewport()->width());
        QCOMPARE(shown[0].format.width(), qreal(limit));
        // With a limit of 500 the height is 100.0 * 500 / 2000 = 25. The 100.0 keeps the division
        // in floating point: a limit of 550 gives 27.5, not 27.
        QCOMPARE(shown[0].format.height(), 100.0 * limit / 2000);
        // A picture takes up one replacement character in the text. Removing it leaves an empty
        // paragraph, so no alt text or leftover markup may show.
        QCOMPARE(preview.document()->toPlainText().remove(QChar::ObjectReplacementCharacter),
                 QStringLiteral("before\n\nafter"));
    }

    void emptyAltInCodeStays()
    {
        // The same empty alt appears twice. In the code span it must stay as typed; outside it
        // prepare() fills in the placeholder alt.
        const QString source = QStringLiteral("`![](file:///x.png)` ![](file:///y.png)");
        QCOMPARE(PreviewMarkdown::prepare(source),
                 QStringLiteral("`![](file:///x.png)` ![%1](file:///y.png)").arg(PreviewMarkdown::placeholderAlt()));
    }

    void webPicture()
    {
        LocalHttpServer server;
        QVERIFY(server.isListening());
        // The route is registered before the preview is made, so the picture is already there when
        // the request comes.
        server.route("GET", QStringLiteral("/pic.png"), {200, {{"Content-Type", "image/png"}}, png({40, 30})});
        // The cache is passed to the preview as a pointer. Being declared first, it is destroyed
        // after the preview.
        PictureCache cache;
        const QUrl url = server.url(QStringLiteral("/pic.png"));

        MarkdownPreviewWidget preview(QStringLiteral("![](%1)").arg(url.toString()), nullptr, &cache);
        QSignalSpy loaded(&preview, &MarkdownPreviewWidget::pictureLoaded);
        preview.resize(600, 400);
        preview.show();
        // wait() runs the event loop until the next signal or a timeout, so the picture has to
        // arrive after construction and not during it.
        QVERIFY(loaded.wait());
        QCOMPARE(loaded.first().first().toUrl(), url);
        const QImage image = preview.document()->resource(QTextDocument::ImageResource, url).value<QImage>();
        QCOMPARE(image.size(), QSize(40, 30));
        const QList<Picture> shown = pictures(preview.document());
        QCOMPARE(shown.size(), 1);
        // At 40 pixels the picture is far below the width limit, which only shrinks pictures and
        // must not stretch them.
        QCOMPARE(shown[0].format.width(), 40.0); // small pictures keep their size
    }

    void missingWebPictureLeavesAnEmptyPlace()
    {
        LocalHttpServer server;
        QVERIFY(server.isListening());
        PictureCache cache;
        // No route is registered for this path, so the cache is expected to report a failure.
        const QUrl url = server.url(QStringLiteral("/gone.png"));

        MarkdownPreviewWidget preview(QStringLiteral("a\n\n![x](%1)\n\nb").arg(url.toString()), nullptr, &cache);
        QSignalSpy failed(&cache, &PictureCache::failed);
        QSignalSpy loaded(&preview, &MarkdownPreviewWidget::pictureLoaded);
        preview.resize(600, 400);
        preview.show();
        // The failure is awaited on the cache, because the preview announces only loaded pictures.
        // Once it has come, the loaded count can be checked without waiting for a signal that must
        // not appear.
        QVERIFY(failed.wait());
        QCOMPARE(loaded.count(), 0);
        const QImage image = preview.document()->resource(QTextDocument::ImageResource, url).value<QImage>();
        QVERIFY(image.size().width() <= 1);
    }
};

QTEST_MAIN(TestMarkdownPreview)
#include "test_markdown_preview.moc"
