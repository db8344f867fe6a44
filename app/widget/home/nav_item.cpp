/*
 * Draws one navigation entry by hand and reports a completed left click on it. NavPanel creates
 * the items and calls setSelected on them; a click only emits clicked, so an item doesn't
 * highlight itself. The selected flag feeds both the colours and the icon choice at the next
 * paint.
 */
#include "widget/home/nav_item.h"

#include "gui/icon_tint.h"
#include "gui/theme/theme_colors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

NavItem::NavItem(Style style, QString label, QString iconPath, HomePages::Page page, QWidget *parent)
    : QWidget(parent), m_style(style), m_label(std::move(label)), m_iconPath(std::move(iconPath)), m_page(page)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_label);
    if (m_style == Style::Row)
        setFixedHeight(44);
    else
        setFixedSize(71, 62);
}

void NavItem::setSelected(bool selected)
{
    // NavPanel::showPage calls this on all its items for each page switch, so unchanged ones leave
    // here without a repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QString NavItem::currentIconPath() const
{
    // A selected column item with "a.svg" draws "a_select.svg"; a row item keeps "a.svg" in both
    // states.
    if (m_style == Style::Column && m_selected)
        return QString(m_iconPath).remove(QStringLiteral(".svg")) + QStringLiteral("_select.svg");
    return m_iconPath;
}

void NavItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    using Theme::Role;
    // Line icons drawn in the label's colour, so they stay visible on a dark panel.
    const QColor iconColour = Theme::color(m_selected && m_style == Style::Column ? Role::AccentText : Role::IconMuted);
    const auto drawIcon = [&](const QRectF &box) {
        p.drawImage(box, IconTint::render(currentIconPath(), box.size(), iconColour, devicePixelRatioF()));
    };
    QFont font = this->font();
    font.setFamily(QStringLiteral("MiSans"));
    p.setPen(Theme::color(m_selected ? Role::AccentText : Role::TextMuted));

    if (m_style == Style::Row) {
        // At the fixed height of 44 the row spans y 2 to 42, so its centre is 22 and the icon
        // covers 11 to 33. The icon starts at x 26 and ends at 48, and the label starts at 60.
        const QRectF row = QRectF(rect()).adjusted(12, 2, -12, -2);
        if (m_selected) {
            QPainterPath path;
            path.addRoundedRect(row, 5, 5);
            p.fillPath(path, Theme::color(Role::SelectedRow));
        }
        drawIcon(QRectF(row.left() + 14, row.center().y() - 11, 22, 22));
        font.setPixelSize(14);
        p.setFont(font);
        p.drawText(QRectF(row.left() + 48, row.top(), row.width() - 48, row.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, m_label);
    } else {
        drawIcon(QRectF((width() - 22) / 2.0, 8, 22, 22));
        font.setPixelSize(12);
        p.setFont(font);
        p.drawText(QRectF(0, 34, width(), 20), Qt::AlignCenter, m_label);
    }
}

void NavItem::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that got the press, so the position check lets the user
    // cancel by dragging off before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(m_page);
}
