#pragma once

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

class PictureCache;
struct Note;

// Paints the note cards; no widget per card. A card's height depends only on whether it shows
// a picture and whether it is the first card, so sizes are cheap for long lists.
class NoteCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kCardGap = 20;      // above every card but the first
    static constexpr int kRadius = 10;
    static constexpr int kBorder = 2;
    static constexpr int kPictureMinWidth = 115;
    static constexpr int kPictureMaxWidth = 360;
    static constexpr int kPictureHeight = 206; // the largest the card allows (154..206)
    static constexpr int kPadding = 14;
    static constexpr int kIconSize = 14;
    static constexpr int kRowGap = 15;
    // Searched words on a card: accent text on a pale accent ground (Theme::Role::MarkText,
    // MarkGround); the ground's light value.
    static constexpr QRgb kMarkGround = 0xFFE7DDFC;

    explicit NoteCardDelegate(PictureCache &pictures, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The picture box of a card whose surface is `surface` wide, at its top.
    static QRect pictureRect(const QRect &surface);
    // The size pictures are requested at for a view of this pixel ratio.
    static QSize pictureRequestSize(qreal devicePixelRatio);

    // The first two lines of `text` laid out in `width`, the second cut with an ellipsis when
    // more follows.
    static QStringList contentLines(const QString &text, const QFont &font, int width);

    // The part of a search result's body the card shows: from the line holding the first match
    // when that lies past the first lines (marked with a leading "…"), otherwise the whole body.
    static QString excerpt(const QString &text, const QString &words);

    // Where `words` occur in `text`, matched as the search matches them (case as typed).
    static QList<std::pair<int, int>> marks(const QString &text, const QString &words);

private:
    struct Fonts {
        QFont base, title, content, date;
        int titleHeight = 0, contentLineHeight = 0, rowHeight = 0, textBlockHeight = 0;
    };
    const Fonts &fonts(const QFont &base) const;
    QPixmap tintedIcon(const QString &path, qreal dpr) const;
    // One line of card text, left-aligned and centred in `box`, with `words` marked.
    static void paintLine(QPainter *painter, const QRect &box, const QString &text, const QFont &font,
                          const QColor &color, const QString &words);
    void paintPicture(QPainter *painter, const QRect &box, const QString &location, qreal dpr) const;

    PictureCache &m_pictures;
    mutable Fonts m_fonts;
    mutable bool m_fontsReady = false;
    mutable QHash<QString, QPixmap> m_icons; // keyed by path, pixel ratio and colour
};
