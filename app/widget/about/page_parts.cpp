#include "widget/about/page_parts.h"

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
    label->setStyleSheet(QStringLiteral("color: #757C89;"));
    return label;
}

QWidget *card(QWidget *parent)
{
    auto *card = new QWidget(parent);
    card->setObjectName(QStringLiteral("card"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#card { background: white; border-radius: 10px; }"));
    return card;
}

void lightBackground(QWidget *page)
{
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, QColor(0xFFF7F7F7));
    page->setPalette(pal);
}
QVBoxLayout *scrollingColumn(QWidget *page)
{
    lightBackground(page);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    lightBackground(content);
    scroll->setWidget(content);

    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(45, 60, 45, 40);
    column->setSpacing(0);
    return column;
}

} // namespace page_parts
