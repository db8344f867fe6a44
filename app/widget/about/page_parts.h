#pragma once

#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

// Small parts the secondary pages share: the page title, a grey label and a white rounded card.
namespace page_parts {
QLabel *title(const QString &text, QWidget *parent);
QLabel *greyLabel(const QString &text, QWidget *parent, int pixelSize = 14);
QWidget *card(QWidget *parent);
// Paints `page` in the light page background.
void lightBackground(QWidget *page);
// Fills `page` with a scrolling content area on the light background, margins 45/60/45/40;
// the page's parts go into the column answered.
QVBoxLayout *scrollingColumn(QWidget *page);
} // namespace page_parts
