#include "widget/common/editor/thin_line.h"

#include "gui/theme/theme_colors.h"

#include <QPainter>

ThinLine::ThinLine(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ThinLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(QRectF(0, 0, width(), 0.5), Theme::color(Theme::Role::Divider));
}
