#include "widget/home/nav_item.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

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
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QString NavItem::currentIconPath() const
{
    if (m_style == Style::Column && m_selected)
        return QString(m_iconPath).remove(QStringLiteral(".svg")) + QStringLiteral("_select.svg");
    return m_iconPath;
}

void NavItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer icon(QStringLiteral(":/") + currentIconPath());
    QFont font = this->font();
    font.setFamily(QStringLiteral("MiSans"));
    p.setPen(QColor::fromRgba(m_selected ? kAccent : kGrey));

    if (m_style == Style::Row) {
        const QRectF row = QRectF(rect()).adjusted(12, 2, -12, -2);
        if (m_selected) {
            QPainterPath path;
            path.addRoundedRect(row, 5, 5);
            p.fillPath(path, QColor::fromRgba(kSelectedRow));
        }
        icon.render(&p, QRectF(row.left() + 14, row.center().y() - 11, 22, 22));
        font.setPixelSize(14);
        p.setFont(font);
        p.drawText(QRectF(row.left() + 48, row.top(), row.width() - 48, row.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, m_label);
    } else {
        icon.render(&p, QRectF((width() - 22) / 2.0, 8, 22, 22));
        font.setPixelSize(12);
        p.setFont(font);
        p.drawText(QRectF(0, 34, width(), 20), Qt::AlignCenter, m_label);
    }
}

void NavItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(m_page);
}
