#pragma once

#include <QString>

class QLabel;
class QWidget;

// Small parts the secondary pages share: the page title, a grey label and a white rounded card.
namespace page_parts {
QLabel *title(const QString &text, QWidget *parent);
QLabel *greyLabel(const QString &text, QWidget *parent, int pixelSize = 14);
QWidget *card(QWidget *parent);
// Paints `page` in the light page background.
void lightBackground(QWidget *page);
} // namespace page_parts
