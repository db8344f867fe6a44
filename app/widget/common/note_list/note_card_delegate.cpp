/*
 * Paints one note as a card: an optional picture, a title, up to two lines of content, a rule, and
 * a row with the date, weather and mood. sizeHint() and paint() rely on the same cached font
 * heights, so the space reserved matches the space drawn. Search words from the model steer both
 * the passage shown and the marks on it. Pictures come from a shared cache, and a missing one is
 * requested while a plain area is painted in its place.
 */
#include "widget/common/note_list/note_card_delegate.h"

#include "assets/asset_images.h"
#include "gui/cover_paint.h"
#include "gui/icon_tint.h"
#include "gui/picture_cache.h"
#include "gui/theme/theme_colors.h"
#include "model/note_list_wrap.h"
#include "utils/date_util.h"
#include "widget/common/note_list/note_list_model.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QTextLayout>
#include <QWidget>
#include <QtMath>

namespace {
QColor grey() { return Theme::color(Theme::Role::TextMuted); }
// Two lines never need more than this much of a long body.
constexpr int kContentPrefix = 400;

// The gap between cards lies above every card but the first, inside the item's own rectangle;
// sizeHint() adds it under the same condition.
QRect cardRect(const QStyleOptionViewItem &option, int row)
{
    QRect r = option.rect;
    if (row > 0)
        r.setTop(r.top() + NoteCardDelegate::kCardGap);
    return r.adjusted(1, 0, -1, -1); // room for the raised surface's shadow
}
} // namespace

NoteCardDelegate::NoteCardDelegate(PictureCache &pictures, QObject *parent)
    : QStyledItemDelegate(parent), m_pictures(pictures)
{
}

// Keeps the fonts and heights for one base font and rebuilds them when another comes in. The
// result refers to the cached member, so a later call with a different font changes it under the
// caller. The sum in textBlockHeight has to follow the steps by which paint() moves y down; change
// both together.
const NoteCardDelegate::Fonts &NoteCardDelegate::fonts(const QFont &base) const
{
    if (m_fontsReady && m_fonts.base == base)
        return m_fonts;
    Fonts f;
    f.base = base;
    f.title = base;
    f.title.setPixelSize(16);
    f.title.setBold(true);
    f.content = base;
    f.content.setPixelSize(14);
    f.date = base;
    f.date.setPixelSize(12);
    f.titleHeight = QFontMetrics(f.title).height();
    f.contentLineHeight = QFontMetrics(f.content).height();
    f.rowHeight = qMax(kIconSize, QFontMetrics(f.date).height());
    // padding, title, gap 10, two content lines, gap, line, gap, row, padding
    f.textBlockHeight = kPadding + f.titleHeight + 10 + 2 * f.contentLineHeight + 12 + 1 + 12 + f.rowHeight + kPadding;
    m_fonts = f;
    m_fontsReady = true;
    return m_fonts;
}

QSize NoteCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Fonts &f = fonts(option.font);
    // The frame takes 2 * kBorder and cardRect() cuts one pixel off the bottom, so this leaves the
    // surface with exactly the picture and the text block.
    int height = 2 * kBorder + f.textBlockHeight + 1;
    if (!index.data(NoteListModel::PictureRole).toString().isEmpty())
        height += kPictureHeight;
    if (index.row() > 0)
        height += kCardGap;
    // The view stretches cards to its width; ask for little so no horizontal scrolling appears.
    return {kPictureMinWidth, height};
}

// Keeps the width between the two limits and centres the picture on the surface; the height is
// fixed.
QRect NoteCardDelegate::pictureRect(const QRect &surface)
{
    const int width = qBound(kPictureMinWidth, surface.width(), kPictureMaxWidth);
    return {surface.left() + (surface.width() - width) / 2, surface.top(), width, kPictureHeight};
}

// Uses the largest width and not that of the card, so cards of different widths ask the cache for
// the same size. Rounding up avoids a picture one pixel short at fractional ratios, and a ratio
// below 1 counts as 1.
QSize NoteCardDelegate::pictureRequestSize(qreal devicePixelRatio)
{
    const qreal dpr = qMax<qreal>(1, devicePixelRatio);
    return QSize(qCeil(kPictureMaxWidth * dpr), qCeil(kPictureHeight * dpr));
}

// Breaks the text into at most two lines and ends the second with an ellipsis when more follows.
// For "a\nb\nc" at ample width the first line is "a"; the second starts at 2, its rest is "b", and
// since "c" follows it becomes "b…". For "a\nb\n" nothing follows the last break, so the line
// stays "b".
QStringList NoteCardDelegate::contentLines(const QString &text, const QFont &font, int width)
{
    if (text.isEmpty() || width <= 0)
        return {};
    QString prefix = text.left(kContentPrefix);
    // QTextLayout breaks at a line separator but not at a newline. One character replaces one, so
    // positions stay the same.
    prefix.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(prefix, font);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QStringList lines;
    int secondStart = -1;
    for (int i = 0; i < 2; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides where the line breaks, so it has to be set before the line's start and
        // length are read.
        line.setLineWidth(width);
        if (i == 0)
            lines << prefix.mid(line.textStart(), line.textLength());
        else
            secondStart = line.textStart();
    }
    layout.endLayout();
    // The break that ended the first line counts as part of its text and would otherwise be drawn
    // with it.
    if (!lines.isEmpty())
        lines.first().remove(QChar::LineSeparator);
    if (secondStart < 0)
        return lines;

    QString rest = prefix.mid(secondStart);
    const qsizetype lineEnd = rest.indexOf(QChar::LineSeparator);
    bool more = text.size() > kContentPrefix;
    if (lineEnd >= 0) {
        // A break that is the very last character hides no text, so on its own it asks for no
        // ellipsis.
        more = more || lineEnd + 1 < rest.size();
        rest.truncate(lineEnd);
    }
    const QFontMetrics metrics(font);
    // A short second line needs the ellipsis added by hand, because elidedText() adds one only
    // when the text is too wide.
    if (more && metrics.horizontalAdvance(rest + QStringLiteral("…")) <= width)
        lines << rest + QStringLiteral("…");
    else
        lines << metrics.elidedText(rest, Qt::ElideRight, width);
    return lines;
}

// Moves the start of the text so that the first match falls on the lines the card shows. With a
// match at 100 and the last newline before it at 30, the line starts at 31; 69 characters lie
// between, so the excerpt begins at 88 with an ellipsis in front. Without words or a match the
// text comes back whole.
QString NoteCardDelegate::excerpt(const QString &text, const QString &words)
{
    // Matches this near the start are on the two lines shown anyway.
    constexpr int kNear = 40;
    const qsizetype at = words.isEmpty() ? -1 : text.indexOf(words);
    // A newline before the match rules out the shortcut even when the match is near, since earlier
    // short lines could use up both lines of the card.
    if (at < 0 || (at < kNear && text.left(at).count(QLatin1Char('\n')) == 0))
        return text;
    // When no newline is found, lastIndexOf() gives -1 and the sum is 0, the start of the text.
    qsizetype start = text.lastIndexOf(QLatin1Char('\n'), at) + 1;
    if (at - start > kNear) // deep inside a long paragraph: begin a little before the match
        start = at - 12;
    while (start < at && text.at(start).isSpace()) // the line's indentation would only waste the card's room
        ++start;
    // Nothing was cut off, as with a match at exactly 40 on the first line, so no ellipsis may
    // claim otherwise.
    if (start == 0)
        return text;
    return QStringLiteral("…") + text.mid(start);
}

QList<std::pair<int, int>> NoteCardDelegate::marks(const QString &text, const QString &words)
{
    QList<std::pair<int, int>> found;
    // Needed for more than speed: an empty string is found at every position, and a step of 0
    // would keep the loop below running forever.
    if (words.isEmpty())
        return found;
    // Goes on behind each match, so ranges never overlap: "aa" in "aaaa" gives starts 0 and 2, not
    // 1.
    for (qsizetype at = text.indexOf(words); at >= 0; at = text.indexOf(words, at + words.size()))
        found.append({int(at), int(words.size())});
    return found;
}

// Draws a single line with the matches marked. The search runs on the text as it will be shown, so
// a match cut by an ellipsis or split over two content lines gets no mark. The cheaper drawText()
// is used when there is nothing to mark.
void NoteCardDelegate::paintLine(QPainter *painter, const QRect &box, const QString &text, const QFont &font,
                                 const QColor &color, const QString &words)
{
    const QList<std::pair<int, int>> found = marks(text, words);
    painter->setFont(font);
    painter->setPen(color);
    if (found.isEmpty()) {
        painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
        return;
    }
    QList<QTextLayout::FormatRange> formats;
    for (const auto &[start, length] : found) {
        QTextLayout::FormatRange range;
        range.start = start;
        range.length = length;
        range.format.setForeground(Theme::color(Theme::Role::MarkText));
        formats << range;
    }
    QTextLayout layout(text, font);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(box.width());
    layout.endLayout();
    const QPointF origin(box.left(), box.top() + (box.height() - line.height()) / 2);
    // The clip and the brush are for the grounds behind the matches, which have to be painted
    // before the text so that they don't cover it.
    painter->save();
    painter->setClipRect(box);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Theme::color(Theme::Role::MarkGround));
    for (const auto &[start, length] : found) {
        const qreal from = line.cursorToX(start);
        const qreal to = line.cursorToX(start + length);
        // Two pixels are added on each side of the match, which makes the width 4 larger.
        painter->drawRoundedRect(QRectF(origin.x() + from - 2, origin.y(), to - from + 4, line.height()), 3, 3);
    }
    painter->restore();
    painter->setPen(color);
    layout.draw(painter, origin);
}

QPixmap NoteCardDelegate::tintedIcon(const QString &path, qreal dpr) const
{
    const QColor colour = grey();
    // Resolution and colour are part of the key, so after a theme change or a move to another
    // screen a fresh picture is drawn and not an old one reused.
    const QString key = path + QLatin1Char('@') + QString::number(dpr) + colour.name();
    if (const auto it = m_icons.constFind(key); it != m_icons.cend())
        return *it;
    const QImage image =
        IconTint::render(path, QSizeF(kIconSize, kIconSize), colour, dpr, IconTint::Mode::Tones);
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(dpr);
    m_icons.insert(key, pixmap);
    return pixmap;
}

void NoteCardDelegate::paintPicture(QPainter *painter, const QRect &box, const QString &location, qreal dpr) const
{
    // Top corners rounded like the card's own.
    QPainterPath rounded;
    // The rounded shape reaches kRadius below the box, and cutting it back to the box drops its
    // lower corners. The picture thus ends in a straight edge where the text begins.
    rounded.addRoundedRect(QRectF(box.adjusted(0, 0, 0, kRadius)), kRadius, kRadius);
    QPainterPath boxPath;
    boxPath.addRect(QRectF(box));
    const QPainterPath shape = rounded.intersected(boxPath);
    const QSize requestSize = pictureRequestSize(dpr);
    const QImage image = m_pictures.cached(location, requestSize);
    if (image.isNull()) {
        painter->fillPath(shape, Theme::color(Theme::Role::SurfaceHover));
        // Asks for the same size that cached() was given; a different one would not answer the
        // lookup of a later paint.
        m_pictures.request(location, requestSize);
    } else {
        drawCoveringShaped(painter, QRectF(box), image, shape, dpr);
    }
}

void NoteCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const NoteRef note = index.data(NoteListModel::NoteRole).value<NoteRef>();
    if (!note)
        return;
    const Fonts &f = fonts(option.font);
    const bool selected = index.data(NoteListModel::SelectedRole).toBool();
    const QString location = index.data(NoteListModel::PictureRole).toString();
    const QString words = index.data(NoteListModel::HighlightRole).toString();
    // Painting without a widget takes the resolution from the device painted on.
    const qreal dpr = option.widget ? option.widget->devicePixelRatioF() : painter->device()->devicePixelRatioF();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = cardRect(option, index.row());

    // White raised surface inside a 2-pixel frame that shows the highlight.
    const QRectF surfaceF = QRectF(card).adjusted(kBorder, kBorder, -kBorder, -kBorder);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Theme::color(Theme::Role::Shadow));
    painter->drawRoundedRect(surfaceF.translated(0, 1), kRadius, kRadius);
    painter->setBrush(Theme::color(Theme::Role::Surface));
    painter->drawRoundedRect(surfaceF, kRadius, kRadius);
    if (selected) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(Theme::color(Theme::Role::Accent), kBorder));
        // A stroke lies half on each side of its path, so moving the path in by 1 keeps the
        // 2-pixel frame inside the card.
        painter->drawRoundedRect(QRectF(card).adjusted(1, 1, -1, -1), kRadius, kRadius);
    }

    const QRect surface = surfaceF.toRect();
    int y = surface.top();
    if (!location.isEmpty()) {
        const QRect box = pictureRect(surface);
        paintPicture(painter, box, location, dpr);
        y = box.bottom() + 1;
    }

    const int left = surface.left() + kPadding;
    const int width = surface.width() - 2 * kPadding;
    y += kPadding;
    const QString title = note->title.isEmpty() ? NoteListModel::tr("(无标题)") : note->title;
    paintLine(painter, QRect(left, y, width, f.titleHeight),
              QFontMetrics(f.title).elidedText(QString(title).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                               Qt::ElideRight, width),
              f.title, Theme::color(Theme::Role::Text), note->title.isEmpty() ? QString() : words);
    y += f.titleHeight + 10;

    const QStringList lines = contentLines(excerpt(note->content, words), f.content, width);
    for (int i = 0; i < lines.size(); ++i)
        paintLine(painter, QRect(left, y + i * f.contentLineHeight, width, f.contentLineHeight), lines[i], f.content,
                  grey(), words);
    // Moves on by two lines even when fewer were drawn, so the rule and the date row sit at the
    // same height on every card, as sizeHint() assumes.
    y += 2 * f.contentLineHeight + 12;

    painter->setPen(QPen(Theme::color(Theme::Role::Divider), 1));
    // With antialiasing, a 1-pixel line on a whole coordinate would blur over two pixel rows; the
    // half puts it in the middle of one.
    painter->drawLine(QPointF(left, y + 0.5), QPointF(left + width, y + 0.5));
    y += 1 + 12;

    painter->setPen(grey());
    painter->setFont(f.date);
    const QString date = DateUtil::getTimeText(note->time);
    const int dateWidth = QFontMetrics(f.date).horizontalAdvance(date);
    painter->drawText(QRect(left, y, dateWidth, f.rowHeight), Qt::AlignLeft | Qt::AlignVCenter, date);
    int x = left + dateWidth + kRowGap;
    // The row is as high as the taller of icon and date, so the icons are centred in it like the
    // date.
    const int iconTop = y + (f.rowHeight - kIconSize) / 2;
    painter->drawPixmap(x, iconTop, tintedIcon(AssetImages::weather().getWeather(note->weather, note->weatherLevel), dpr));
    x += kIconSize + kRowGap;
    painter->drawPixmap(x, iconTop, tintedIcon(AssetImages::emoji().getEmojiByMood(note->mood, note->moodLevel), dpr));
    painter->restore();
}
