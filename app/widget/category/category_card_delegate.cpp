/*
 * Paints one category card from the model's cover, name and description roles, stacking the three
 * from the top of the given rectangle. Covers come from the shared PictureCache: paintCover()
 * draws what is there and otherwise requests the picture and fills the box with a plain colour.
 * The static functions hold the card's measures and fonts, so other code can work with the same
 * values.
 */
#include "widget/category/category_card_delegate.h"

#include "gui/cover_paint.h"
#include "gui/picture_cache.h"
#include "gui/theme/theme_colors.h"
#include "widget/category/category_grid_view.h"
#include "widget/category/category_list_model.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <QtMath>

CategoryCardDelegate::CategoryCardDelegate(PictureCache &pictures, QObject *parent)
    : QStyledItemDelegate(parent), m_pictures(pictures)
{
}

QRect CategoryCardDelegate::coverRect(const QRect &card)
{
    const int height = qRound(card.width() * 206.0 / 154.0);
    return {card.left(), card.top(), card.width(), height};
}

// Based on the widest card, not the actual one, so resizing the grid does not change the size
// asked for. A ratio below 1 counts as 1, and fractions round up: at 1.5 the height is 309 pixels.
QSize CategoryCardDelegate::coverRequestSize(qreal devicePixelRatio)
{
    const qreal dpr = qMax<qreal>(1, devicePixelRatio);
    return {qCeil(CategoryGridView::kCardMaxWidth * dpr), qCeil(206 * dpr)};
}

QFont CategoryCardDelegate::nameFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(15);
    return f;
}

QFont CategoryCardDelegate::descFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(13);
    return f;
}

// The same for every item, whatever its texts, since name and description take one line each.
QSize CategoryCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {CategoryGridView::kCardMaxWidth, CategoryGridView::kCardHeight};
}

// Runs during painting, so a cover that is not in the cache is requested and not waited for.
void CategoryCardDelegate::paintCover(QPainter *painter, const QRect &box, const QString &cover, qreal dpr) const
{
    QImage image;
    if (cover.isEmpty()) {
        image = m_pictures.resource(defaultCover());
    } else {
        const QSize size = coverRequestSize(dpr);
        // The lookup and the request use the same size, so the picture asked for is the one a
        // later paint looks up.
        image = m_pictures.cached(cover, size);
        if (image.isNull())
            m_pictures.request(cover, size, defaultCover());
    }
    // Every cover, the built-in one too, gets the same rounded corners here.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(box), kCoverRadius, kCoverRadius);
    if (image.isNull()) {
        // Still loading, or no picture at that place.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(shape, Theme::color(Theme::Role::SurfaceHover));
        painter->restore();
    } else {
        // The image fills the box and is cropped to the rounded shape.
        drawCoveringShaped(painter, QRectF(box), image, shape, dpr);
    }
}

void CategoryCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect card = option.rect;
    // Without a widget in the option, the ratio comes from the device being painted on.
    const qreal dpr = option.widget ? option.widget->devicePixelRatioF() : painter->device()->devicePixelRatioF();
    // Paired with the restore() at the end, so this card's font, pen and render hint do not leak
    // into the next one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect cover = coverRect(card);
    paintCover(painter, cover, index.data(CategoryListModel::CoverRole).toString(), dpr);

    const QFont name = nameFont(option.font);
    const QFont desc = descFont(option.font);
    const QFontMetrics nameMetrics(name);
    const QFontMetrics descMetrics(desc);
    // QRect::bottom() is the last row inside, hence the + 1: a cover of 206 rows from 0 has its
    // bottom at 205, and the name starts at 205 + 1 + 8 = 214.
    int top = cover.bottom() + 1 + kTextGap;
    const QRect nameRect(card.left(), top, card.width(), nameMetrics.height());
    painter->setFont(name);
    painter->setPen(Theme::color(Theme::Role::Text));
    // The text is shortened with the metrics of the font it is drawn in, so the ellipsis ends
    // within the card's width.
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      nameMetrics.elidedText(index.data(CategoryListModel::NameRole).toString(), Qt::ElideRight,
                                             card.width()));
    // The description starts 4 pixels below the name's line, whose height depends on the font.
    top = nameRect.bottom() + 1 + 4;
    const QRect descRect(card.left(), top, card.width(), descMetrics.height());
    painter->setFont(desc);
    painter->setPen(Theme::color(Theme::Role::TextMuted));
    painter->drawText(descRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      descMetrics.elidedText(index.data(CategoryListModel::DescRole).toString(), Qt::ElideRight,
                                             card.width()));
    painter->restore();
}
