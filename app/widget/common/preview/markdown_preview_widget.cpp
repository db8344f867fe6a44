#include "widget/common/preview/markdown_preview_widget.h"

#include "gui/picture_cache.h"
#include "gui/theme/theme_colors.h"
#include "widget/common/preview/preview_markdown.h"

#include <QAbstractTextDocumentLayout>
#include <QImageReader>
#include <QPainter>
#include <QTextTable>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtMath>

namespace {

// Where a quote's bar sits inside each level's indent, and how wide it is.
constexpr int kQuoteBarInset = 12;
constexpr int kQuoteBarWidth = 3;
// The Markdown reader indents each quote level by this much.
constexpr int kQuoteIndent = 40;

// Stands in for a picture that is still on its way or cannot be had: QTextDocument would
// otherwise draw a "broken file" icon in its place.
QImage emptyPicture()
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QString localPath(const QUrl &url)
{
    if (url.isLocalFile())
        return url.toLocalFile(); // "file:////abs" gives "//abs", the same file on POSIX
    if (url.scheme().isEmpty() && url.path().startsWith(QLatin1Char('/')))
        return url.path();
    return {};
}

// How far a block's text starts from the page's left padding.
int blockIndent(const QTextBlock &block, const QTextDocument *doc)
{
    const QTextBlockFormat format = block.blockFormat();
    qreal indent = format.leftMargin() + format.indent() * doc->indentWidth();
    if (const QTextList *list = block.textList())
        indent += list->format().indent() * doc->indentWidth();
    return qCeil(indent);
}

} // namespace

MarkdownPreviewWidget::MarkdownPreviewWidget(const QString &markdown, QWidget *parent, PictureCache *cache)
    : QTextBrowser(parent), m_markdown(markdown), m_cache(cache ? cache : &PictureCache::instance())
{
    setFrameShape(QFrame::NoFrame);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setContextMenuPolicy(Qt::NoContextMenu);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setUndoRedoEnabled(false);
    document()->setDocumentMargin(kPadding);

    connect(m_cache, &PictureCache::loaded, this, &MarkdownPreviewWidget::onWebPicture);
    connect(m_cache, &PictureCache::failed, this, [this](const QString &path, const QSize &maxSize) {
        if (maxSize == kMaxWebPicture)
            m_waiting.remove(path); // its place stays empty
    });

    m_rendered = PreviewMarkdown::prepare(markdown);
    document()->setMarkdown(m_rendered, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                                        QTextDocument::MarkdownNoHTML));
    alignTableHeaders();
    fitPictures();
    Theme::follow(this, [this] { applyLook(); });
    // Filling the document leaves the (invisible) cursor at its end, and the view would follow it.
    setTextCursor(QTextCursor(document()));
    verticalScrollBar()->setValue(0);
}

void MarkdownPreviewWidget::alignTableHeaders()
{
    // The Markdown reader aligns body cells by the alignment row but leaves every header cell
    // left-aligned: give each header cell its column's alignment.
    for (QTextFrame *frame : document()->rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table || table->rows() < 2)
            continue;
        for (int column = 0; column < table->columns(); ++column) {
            const Qt::Alignment align = table->cellAt(1, column).firstCursorPosition().blockFormat().alignment();
            QTextCursor header = table->cellAt(0, column).firstCursorPosition();
            QTextBlockFormat format = header.blockFormat();
            format.setAlignment(align);
            header.setBlockFormat(format);
        }
        // One line between cells, not the doubled border of separate cell frames.
        QTextTableFormat format = table->format();
        format.setBorderCollapse(true);
        table->setFormat(format);
    }
}

void MarkdownPreviewWidget::applyLook()
{
    using Theme::Role;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Theme::color(Role::Window));
    pal.setColor(QPalette::Text, Theme::color(Role::Text));
    setPalette(pal);

    // What each run gets is decided by the reader's own marks (code fence, quote level, fixed
    // pitch, anchor), never by colours set before, so running again after a change of look
    // replaces every colour.
    QTextDocument *doc = document();
    struct Change {
        int from;
        int to;
        QTextCharFormat format;
    };
    QList<Change> changes;
    QList<std::pair<QTextBlock, QTextBlockFormat>> blocks;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat blockFormat = block.blockFormat();
        const bool code = blockFormat.hasProperty(QTextFormat::BlockCodeLanguage);
        const bool quoted = blockFormat.intProperty(QTextFormat::BlockQuoteLevel) > 0;
        if (code) {
            blockFormat.setBackground(Theme::color(Role::CodeBackground));
            blocks.append({block, blockFormat});
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat current = fragment.charFormat();
            if (current.isImageFormat())
                continue;
            QTextCharFormat format;
            if (current.isAnchor())
                format.setForeground(Theme::color(Role::PrimaryText));
            else if (quoted)
                format.setForeground(Theme::color(Role::QuoteText));
            else if (code)
                format.setForeground(Theme::color(Role::Text));
            if (!code && current.fontFixedPitch())
                format.setBackground(Theme::color(Role::CodeBackground));
            if (format.properties().isEmpty())
                continue;
            changes.append({fragment.position(), fragment.position() + fragment.length(), format});
        }
    }

    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    for (const auto &[block, format] : std::as_const(blocks)) {
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
    for (const Change &change : std::as_const(changes)) {
        cursor.setPosition(change.from);
        cursor.setPosition(change.to, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(change.format);
    }
    for (QTextFrame *frame : doc->rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        QTextTableFormat format = table->format();
        format.setBorderBrush(Theme::color(Role::TableBorder));
        table->setFormat(format);
        for (int column = 0; column < table->columns(); ++column) {
            QTextTableCell cell = table->cellAt(0, column);
            QTextCharFormat cellFormat = cell.format();
            cellFormat.setBackground(Theme::color(Role::TableHeader));
            cell.setFormat(cellFormat);
        }
    }
    cursor.endEditBlock();
    viewport()->update();
}

void MarkdownPreviewWidget::paintEvent(QPaintEvent *event)
{
    QTextBrowser::paintEvent(event);
    // The document draws a quote only as an indent: a bar in each level's indent marks it.
    QPainter p(viewport());
    p.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const QColor bar = Theme::color(Theme::Role::QuoteBar);
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().intProperty(QTextFormat::BlockQuoteLevel);
        if (level <= 0 || !block.isVisible())
            continue;
        const QRectF rect = layout->blockBoundingRect(block);
        const qreal left = document()->documentMargin() + blockIndent(block, document()) - level * kQuoteIndent;
        for (int i = 0; i < level; ++i)
            p.fillRect(QRectF(left + i * kQuoteIndent + kQuoteBarInset, rect.top(), kQuoteBarWidth, rect.height()), bar);
    }
}

int MarkdownPreviewWidget::pictureWidthLimit() const
{
    // The scroll bar's room is always kept free, so a picture does not change size when the
    // scroll bar comes and goes.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    return contentsRect().width() - scrollBar - 2 * kPadding;
}

QVariant MarkdownPreviewWidget::loadResource(int type, const QUrl &name)
{
    if (type != QTextDocument::ImageResource)
        return QTextBrowser::loadResource(type, name);

    const QString key = name.toString();
    const QString scheme = name.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        const QImage cached = m_cache->cached(key, kMaxWebPicture);
        if (!cached.isNull()) {
            m_natural.insert(key, cached.size());
            return cached;
        }
        m_waiting.insert(key);
        m_cache->request(key, kMaxWebPicture);
        return emptyPicture();
    }

    const QString path = localPath(name);
    if (path.isEmpty())
        return emptyPicture(); // relative and unknown targets are not guessed at
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return emptyPicture();
    m_natural.insert(key, image.size());
    return image;
}

void MarkdownPreviewWidget::onWebPicture(const QString &path, const QSize &maxSize, const QImage &image)
{
    if (maxSize != kMaxWebPicture || !m_waiting.remove(path))
        return;
    const QUrl url(path);
    document()->addResource(QTextDocument::ImageResource, url, image);
    m_natural.insert(path, image.size());
    fitPictures();
    document()->markContentsDirty(0, document()->characterCount());
    emit pictureLoaded(url);
}

void MarkdownPreviewWidget::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    fitPictures();
}

void MarkdownPreviewWidget::fitPictures()
{
    const int limit = pictureWidthLimit();
    if (limit <= 0)
        return;
    QTextDocument *doc = document();

    struct Change {
        int from;
        int to;
        QTextImageFormat format;
    };
    QList<Change> changes;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const int blockLimit = qMax(1, limit - blockIndent(block, doc));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QUrl url(format.name());
            doc->resource(QTextDocument::ImageResource, url); // makes sure a local picture is read
            const QSize natural = m_natural.value(url.toString());
            if (natural.isEmpty())
                continue;
            QSizeF wanted(natural);
            if (wanted.width() > blockLimit)
                wanted = QSizeF(blockLimit, natural.height() * qreal(blockLimit) / natural.width());
            if (qFuzzyCompare(format.width(), wanted.width()) && qFuzzyCompare(format.height(), wanted.height()))
                continue;
            format.setWidth(wanted.width());
            format.setHeight(wanted.height());
            changes.append({fragment.position(), fragment.position() + fragment.length(), format});
        }
    }
    if (changes.isEmpty())
        return;
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    for (const Change &change : changes) {
        cursor.setPosition(change.from);
        cursor.setPosition(change.to, QTextCursor::KeepAnchor);
        cursor.setCharFormat(change.format);
    }
    cursor.endEditBlock();
}
