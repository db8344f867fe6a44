/*
 * Paints a pill whose outline, icon and label share one theme colour, looked up again on every
 * paint. The public constructor delegates to the style constructor and adds the tap handling, so a
 * subclass that starts from the style one gets the look alone. Sizing and painting both rest on
 * contentWidth(), which keeps the painted content in step with the size hint.
 */
#include "widget/common/circle_button.h"

#include "gui/icon_tint.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace {
QFont labelFont()
{
    QFont f(QStringLiteral("MiSans"));
    f.setPixelSize(14);
    return f;
}

QImage tintedIcon(const QString &assetPath, int size, qreal dpr, const QColor &color)
{
    return IconTint::render(assetPath, QSizeF(size, size), color, dpr);
}
} // namespace

CircleButton::CircleButton(const QString &text, const QString &iconPath, std::function<void()> onTap,
                           QWidget *parent)
    : CircleButton(text, iconPath, Style{Theme::Role::TextMuted, 0.5}, parent)
{
    m_onTap = std::move(onTap);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onTap)
            m_onTap();
    });
}

CircleButton::CircleButton(const QString &text, const QString &iconPath, Style style, QWidget *parent)
    : QAbstractButton(parent), m_iconPath(iconPath), m_style(std::move(style))
{
    setText(text);
    setFont(labelFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

int CircleButton::contentWidth() const
{
    return (hasIcon() ? kIconSize + kIconGap : 0) + fontMetrics().horizontalAdvance(text());
}

QSize CircleButton::sizeHint() const
{
    const int inner = qMax(hasIcon() ? kIconSize : 0, fontMetrics().height());
    return {kPadH + contentWidth() + kPadH, kPadV + inner + kPadV};
}

void CircleButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // A pen is centred on its path, so the pill shrinks by half the pen width to keep the outline
    // inside the widget: 0.25 on each side for a 0.5 outline.
    const qreal half = m_style.outlineWidth / 2;
    const QRectF pill = QRectF(rect()).adjusted(half, half, -half, -half);
    const QColor color = Theme::color(m_style.color);
    p.setPen(QPen(color, m_style.outlineWidth));
    p.setBrush(Theme::color(Theme::Role::Surface));
    p.drawRoundedRect(pill, 17, 17);

    // At the hinted width this comes to kPadH: content 80 wide gives a widget of 114, and (114 -
    // 80) / 2 = 17.
    int x = (width() - contentWidth()) / 2;
    if (hasIcon()) {
        const QImage icon = tintedIcon(m_iconPath, kIconSize, devicePixelRatioF(), color);
        p.drawImage(QPoint(x, (height() - kIconSize) / 2), icon);
        x += kIconSize + kIconGap;
    }
    p.setPen(color);
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}
