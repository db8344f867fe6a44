#include "widget/home/nav_panel.h"

#include "utils/shortcuts.h"
#include "utils/snake_util.h"

#include <QBoxLayout>
#include <QIcon>
#include <QToolButton>

namespace {
struct Entry {
    const char *label;
    const char *icon;
    int index;
};
const Entry kEntries[] = {
    {"时光轴", "assets/images/ic_timeline.svg", 1}, {"分类", "assets/images/ic_category.svg", 2},
    {"统计", "assets/images/ic_statistics.svg", 8}, {"云同步", "assets/images/ic_cloud.svg", 3},
    {"回收站", "assets/images/ic_trash.svg", 4},
};
} // namespace

NavPanel::NavPanel(NavItem::Style style, QWidget *parent) : QWidget(parent), m_style(style)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // The account entries sit at the bottom: the message bar stays beside the panel.
    setProperty(SnakeUtil::kBesideProperty, true);
}

void NavPanel::addItemsTo(QBoxLayout *layout)
{
    for (const Entry &e : kEntries) {
        auto *item = new NavItem(m_style, QString::fromUtf8(e.label), QString::fromLatin1(e.icon), e.index, this);
        item->setSelected(e.index == m_selected);
        item->setToolTip(Shortcuts::withKey(QString::fromUtf8(e.label), Shortcuts::page(e.index)));
        connect(item, &NavItem::clicked, this, &NavPanel::choose);
        m_items.append(item);
        layout->addWidget(item, 0, m_style == NavItem::Style::Column ? Qt::AlignHCenter : Qt::Alignment());
    }
}

QToolButton *NavPanel::makeAccountEntry(const QString &label, const QString &icon, int index, QSize size)
{
    auto *entry = new QToolButton(this);
    entry->setIcon(QIcon(QStringLiteral(":/") + icon));
    entry->setIconSize(QSize(20, 20));
    entry->setFixedSize(size);
    entry->setAutoRaise(true);
    entry->setCheckable(true);
    entry->setProperty("pageIndex", index);
    // Clicks leave no focus frame behind; the shown page is marked like a chosen item.
    entry->setFocusPolicy(Qt::NoFocus);
    entry->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 5px; background: transparent; }"
                                        "QToolButton:hover { background: #F3F4F6; }"
                                        "QToolButton:checked { background: #EDE7FB; }"));
    entry->setCursor(Qt::PointingHandCursor);
    entry->setToolTip(Shortcuts::withKey(label, Shortcuts::page(index)));
    entry->setAccessibleName(label);
    connect(entry, &QToolButton::clicked, this, [this, index] { choose(index); });
    m_entries.append(entry);
    return entry;
}

void NavPanel::showPage(int index)
{
    m_selected = index;
    for (NavItem *item : std::as_const(m_items))
        item->setSelected(item->index() == index);
    for (QToolButton *entry : std::as_const(m_entries))
        entry->setChecked(entry->property("pageIndex").toInt() == index);
}

void NavPanel::choose(int index)
{
    showPage(index);
    emit itemFunction(index);
}
