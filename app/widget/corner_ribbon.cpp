/*
 * Paints a short text on a diagonal band across the corner of a fixed square that ignores the
 * mouse.
 */
#include "widget/corner_ribbon.h"

#include "gui/theme/theme_colors.h"

#include <QPainter>

CornerRibbon::CornerRibbon(QString text, QWidget *parent) : QWidget(parent), m_text(std::move(text))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kSize, kSize);
}

void CornerRibbon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width(), 0);
    p.rotate(45);
    // The origin is now the top-right corner, with y running down-left. For kSize 80 the band
    // spans x -60 to 60, past both edges, and y 22.4 to 42.4.
    const QRectF band(-kSize * 0.75, kSize * 0.28, kSize * 1.5, 20);
    p.fillRect(band, Theme::color(Theme::Role::Success));
    QFont f(QStringLiteral("MiSans"));
    f.setPixelSize(12);
    f.setWeight(QFont::Normal);
    p.setFont(f);
    p.setPen(Theme::color(Theme::Role::OnPrimary));
    p.drawText(band, Qt::AlignCenter, m_text);
}
