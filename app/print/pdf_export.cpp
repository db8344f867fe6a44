/*
 * Lays out all notes as one QTextDocument and paints it page by page into an A4 PDF. write() ties
 * the document to the writer's resolution first, then addNote() appends each note while Pictures
 * registers its images as document resources. fitPictures() runs after the last note, since it
 * looks those resources up again to size them. Painting comes last because the page count in the
 * footer needs the finished layout. Progress and cancellation go through ChainControl in both
 * halves.
 */
#include "print/pdf_export.h"

#include "cloud/chain_control.h"
#include "exchange/export/export_fields.h"
#include "exchange/export/export_set.h"
#include "exchange/export/picture_links.h"
#include "utils/app_error.h"
#include "utils/log.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace
{

constexpr int kResolution = 300;  // dots per inch of the page's coordinates
constexpr qreal kDefaultDpi = 96; // what QTextDocument measures pictures in

// The pictures of the notes as document resources under their "assets:///image/<name>" address,
// read once and made no larger than twice the text's width (sharp in print, small in the file).
class Pictures
{
public:
    Pictures(QTextDocument &doc, QString dir, int maxPixels) : m_doc(doc), m_dir(std::move(dir)), m_max(maxPixels) {}

    std::optional<QString> add(const QString &name)
    {
        const QString address = QStringLiteral("assets:///image/") + name;
        // A name seen before is answered from the table, so a picture used in several notes is
        // decoded once and an unreadable one is warned about once.
        if (m_known.contains(name))
            return m_known.value(name) ? std::optional<QString>(address) : std::nullopt;
        // The name is appended directly, so the folder passed in has to end with a separator.
        QImageReader reader(m_dir + name);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        // Scaling is set before read(), so a big picture is delivered at the reduced size. With a
        // limit of 1000, 4000 x 3000 is read as 1000 x 750; smaller ones keep their size.
        if (size.isValid() && size.width() > m_max)
            reader.setScaledSize(
                size.scaled(m_max, m_max * size.height() / qMax(1, size.width()), Qt::KeepAspectRatio));
        const QImage image = reader.read();
        m_known.insert(name, !image.isNull());
        if (image.isNull()) {
            qCWarning(lcFiles) << "export: a picture of a note cannot be read:" << reader.errorString();
            return std::nullopt;
        }
        m_doc.addResource(QTextDocument::ImageResource, QUrl(address), image);
        return address;
    }

private:
    QTextDocument &m_doc;
    QString m_dir;
    int m_max;
    QHash<QString, bool> m_known;
};

// Every picture no wider than the text, in the units QTextDocument sizes pictures in.
void fitPictures(QTextDocument &doc, qreal maxWidth)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
            if (image.isNull())
                continue;
            // Pictures are shrunk but never enlarged: at a text width of 600, 1200 x 800 becomes
            // 600 x 400 and 300 x 200 stays as it is.
            const qreal width = qMin<qreal>(maxWidth, image.width());
            format.setWidth(width);
            format.setHeight(width * image.height() / qMax(1, image.width()));
            QTextCursor cursor(&doc);
            // Selecting exactly the fragment keeps the new format off the text around the picture.
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
}

void addNote(QTextCursor &cursor, const ExportEntry &entry, Pictures &pictures, bool first)
{
    QTextBlockFormat headingBlock;
    headingBlock.setHeadingLevel(1);
    headingBlock.setTopMargin(first ? 0 : 28);
    headingBlock.setBottomMargin(2);
    QTextCharFormat headingChars;
    headingChars.setFontPointSize(16);
    headingChars.setFontWeight(QFont::Bold);
    if (!first)
        cursor.insertBlock(headingBlock, headingChars);
    else {
        // A new document already has one empty block. The first note formats that block instead of
        // inserting another, which would leave a blank line at the top of page one.
        cursor.setBlockFormat(headingBlock);
        cursor.setBlockCharFormat(headingChars);
        cursor.setCharFormat(headingChars);
    }
    const QString heading = ExportFields::heading(*entry.note);
    cursor.insertText(heading.isEmpty() ? QCoreApplication::translate("PdfExport", "无标题") : heading);

    QTextBlockFormat metaBlock;
    metaBlock.setBottomMargin(8);
    QTextCharFormat metaChars;
    metaChars.setFontPointSize(9);
    metaChars.setForeground(QColor(0x5f, 0x5f, 0x66));
    cursor.insertBlock(metaBlock, metaChars);
    cursor.insertText(ExportFields::summary(entry));

    // A block with default formats ends the small grey style of the summary, so the note's text
    // does not inherit it.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    // Qt's Markdown reader drops a picture whose description is empty.
    static const QRegularExpression bare(QStringLiteral("!\\[\\]\\((?=<?assets:///image/)"));
    QString content = entry.note->content;
    content.replace(bare, QStringLiteral("![ ]("));
    // The callback loads each picture into the document before the Markdown that refers to it is
    // inserted.
    const QString body = PictureLinks::rewrite(content, [&pictures](const QString &name) { return pictures.add(name); });
    cursor.insertMarkdown(
        body, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub | QTextDocument::MarkdownNoHTML));
}

} // namespace

void PdfExport::write(const ExportSet &set, const QString &path, ChainControl &control)
{
    QPdfWriter writer(path);
    writer.setResolution(kResolution);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(18, 18, 18, 14), QPageLayout::Millimeter);
    writer.setTitle(QCoreApplication::translate("PdfExport", "Tavelle 日记"));
    writer.setCreator(QStringLiteral("Tavelle"));

    const QRect area = writer.pageLayout().paintRectPixels(kResolution);
    // At 300 dots per inch this is 300 * 8 / 25 = 96 pixels, taken off the height the text may
    // use.
    const int footer = kResolution * 8 / 25; // 8 mm for the page number
    const QSizeF page(area.width(), area.height() - footer);

    QTextDocument doc;
    // Set before any text goes in, so point sizes are measured at the PDF's resolution: 11 pt is
    // about 46 pixels at 300 dpi, not 15 as at 96.
    doc.documentLayout()->setPaintDevice(&writer);
    QFont font;
    // The system's sans serif first; the CJK families where it lacks the characters.
    font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Source Han Sans SC")});
    font.setPointSizeF(11);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    doc.setPageSize(page);

    // Converts page pixels to picture units. A4 less two 18 mm margins is 174 mm, about 2055
    // pixels, which gives roughly 657 units; pictures are then read at up to about twice that
    // width.
    const qreal textWidth = page.width() * kDefaultDpi / kResolution;
    Pictures pictures(doc, set.picturesDir, int(textWidth * 2));
    const qint64 notes = set.entries.size();
    // The total is twice the number of notes: layout fills the first half, painting the second.
    control.setProgress(0, notes * 2);
    {
        QTextCursor cursor(&doc);
        for (qint64 i = 0; i < notes; ++i) {
            // Cancelling here stops the export before the painter has begun.
            control.throwIfCancelled();
            addNote(cursor, set.entries.at(i), pictures, i == 0);
            control.setProgress(i + 1, notes * 2);
        }
    }
    fitPictures(doc, textWidth);

    QPainter painter;
    if (!painter.begin(&writer))
        throw AppError(QCoreApplication::translate("PdfExport", "无法写入 %1").arg(path));
    // Asking for the page count completes the layout, so the total is known before the first
    // footer is drawn.
    const int pages = doc.pageCount();
    QFont numberFont = font;
    numberFont.setPointSizeF(9);
    for (int p = 0; p < pages; ++p) {
        if (control.isCancelled()) {
            // Painting is ended first, because the next call leaves the function by throwing.
            painter.end();
            control.throwIfCancelled();
        }
        if (p > 0)
            writer.newPage();
        painter.save();
        // Moves the document up so that slice p starts at the top of the sheet. With a page height
        // of 3000, page index 2 shows document rows 6000 to 9000. The rectangle given to
        // drawContents() clips the rest, and restore() puts the footer back in sheet coordinates.
        painter.translate(0, -p * page.height());
        doc.drawContents(&painter, QRectF(0, p * page.height(), page.width(), page.height()));
        painter.restore();
        painter.setFont(numberFont);
        painter.setPen(QColor(0x5f, 0x5f, 0x66));
        painter.drawText(QRectF(0, page.height(), page.width(), footer), Qt::AlignCenter,
                         QStringLiteral("%1 / %2").arg(p + 1).arg(pages));
        // Spreads the pages over the second half: with 10 notes and 4 pages the steps are 12, 15,
        // 17 and 20 of 20.
        control.setProgress(notes + (p + 1) * notes / pages, notes * 2);
    }
    // Finishing the document writes its remaining parts, so a failure to write may show only here.
    if (!painter.end())
        throw AppError(QCoreApplication::translate("PdfExport", "无法写入 %1").arg(path));
    if (!QFile::exists(path))
        throw AppError(QCoreApplication::translate("PdfExport", "无法写入 %1").arg(path));
}

void PdfExport::install()
{
    // Makes write() the writer for ExportFormat::Pdf, so install() has to run before an export in
    // that format is requested.
    ExportWriters::install(ExportFormat::Pdf, &PdfExport::write);
}
