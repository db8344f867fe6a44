/*
 * Creates the building blocks of a page and ties their colours to the theme. Each coloured part
 * registers a callback with Theme::follow that sets its style sheet or palette again, while sizes
 * and fonts are set once.
 */
#include "widget/about/page_parts.h"

#include "gui/theme/theme_colors.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace page_parts {
QLabel *title(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(24);
    label->setFont(f);
    return label;
}

QLabel *greyLabel(const QString &text, QWidget *parent, int pixelSize)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    label->setFont(f);
    Theme::follow(label, [label] { label->setStyleSheet(Theme::css(QStringLiteral("color: @textMuted;"))); });
    return label;
}

QWidget *card(QWidget *parent)
{
    auto *card = new QWidget(parent);
    card->setObjectName(QStringLiteral("card"));
    // Makes a bare QWidget paint the background its style sheet gives it. The sheet selects by the
    // object name "card", so the two must match, and child widgets with other names do not inherit
    // the box.
    card->setAttribute(Qt::WA_StyledBackground);
    Theme::follow(card, [card] { card->setStyleSheet(Theme::css(QStringLiteral("#card { background: @surface; border-radius: 10px; }"))); });
    return card;
}

void lightBackground(QWidget *page)
{
    // A child widget does not fill its background by default, and the Window colour set below
    // would not show.
    page->setAutoFillBackground(true);
    Theme::follow(page, [page] {
        // Starts from the present palette so that the other roles keep their colours.
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, Theme::color(Theme::Role::Page));
        page->setPalette(pal);
    });
}
QVBoxLayout *scrollingColumn(QWidget *page)
{
    lightBackground(page);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    // Lets the content take the width of the viewport instead of its size hint, and scroll when it
    // needs more room.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    // The content covers the page inside the scroll area, so it gets the background as well.
    auto *content = new QWidget(scroll);
    lightBackground(content);
    scroll->setWidget(content);

    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(45, 60, 45, 40);
    column->setSpacing(0);
    return column;
}

} // namespace page_parts
