#pragma once

#include <QFont>
#include <QStyledItemDelegate>

class PictureCache;

// Paints a category card into the rectangle the grid gives it: the cover (154:206, rounded
// corners, cropped to fill), the name and, in grey, the description, each on one line.
class CategoryCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kCoverRadius = 5;
    static constexpr int kTextGap = 8;
    // What an empty cover shows.
    static QString defaultCover() { return QStringLiteral("assets/images/category_cover.png"); }

    explicit CategoryCardDelegate(PictureCache &pictures, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The cover's box in a card at `card`.
    static QRect coverRect(const QRect &card);
    // The size covers are requested at for a view of this pixel ratio.
    static QSize coverRequestSize(qreal devicePixelRatio);
    static QFont nameFont(const QFont &base);
    static QFont descFont(const QFont &base);

private:
    void paintCover(QPainter *painter, const QRect &box, const QString &cover, qreal dpr) const;

    PictureCache &m_pictures;
};
