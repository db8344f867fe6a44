#include "widget/home/nav_panel.h"

#include "gui/shortcuts.h"
#include "gui/snake_util.h"

#include <QBoxLayout>
#include <algorithm>
#include <QIcon>
#include <QToolButton>

using HomePages::Page;
using HomePages::Place;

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
    for (const HomePages::Entry &e : HomePages::all()) {
        if (e.place != Place::Item)
            continue;
        auto *item = new NavItem(m_style, QString::fromUtf8(e.label), QString::fromLatin1(e.icon), e.page, this);
        item->setSelected(e.page == m_selected);
        item->setToolTip(Shortcuts::withKey(QString::fromUtf8(e.label), e.shortcut));
        connect(item, &NavItem::clicked, this, &NavPanel::choose);
        m_items.append(item);
        layout->addWidget(item, 0, m_style == NavItem::Style::Column ? Qt::AlignHCenter : Qt::Alignment());
    }
}

void NavPanel::addAccountEntriesTo(QBoxLayout *layout, QSize size, int gap, Qt::Alignment alignment, bool reversed)
{
    QList<HomePages::Entry> entries;
    for (const HomePages::Entry &e : HomePages::all())
        if (e.place == Place::Account)
            entries.append(e);
    if (reversed)
        std::reverse(entries.begin(), entries.end());
    bool first = true;
    for (const HomePages::Entry &e : entries) {
        if (!std::exchange(first, false) && gap > 0)
            layout->addSpacing(gap);
        layout->addWidget(makeAccountEntry(e, size), 0, alignment);
    }
}

QToolButton *NavPanel::makeAccountEntry(const HomePages::Entry &page, QSize size)
{
    const QString label = QString::fromUtf8(page.label);
    auto *entry = new QToolButton(this);
    entry->setIcon(QIcon(QStringLiteral(":/") + QString::fromLatin1(page.icon)));
    entry->setIconSize(QSize(20, 20));
    entry->setFixedSize(size);
    entry->setAutoRaise(true);
    entry->setCheckable(true);
    entry->setProperty("page", QVariant::fromValue(page.page));
    // Clicks leave no focus frame behind; the shown page is marked like a chosen item.
    entry->setFocusPolicy(Qt::NoFocus);
    entry->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 5px; background: transparent; }"
                                        "QToolButton:hover { background: #F3F4F6; }"
                                        "QToolButton:checked { background: #EDE7FB; }"));
    entry->setCursor(Qt::PointingHandCursor);
    entry->setToolTip(Shortcuts::withKey(label, page.shortcut));
    entry->setAccessibleName(label);
    connect(entry, &QToolButton::clicked, this, [this, shown = page.page] { choose(shown); });
    m_entries.append(entry);
    return entry;
}

void NavPanel::showPage(Page page)
{
    m_selected = page;
    for (NavItem *item : std::as_const(m_items))
        item->setSelected(item->page() == page);
    for (QToolButton *entry : std::as_const(m_entries))
        entry->setChecked(entry->property("page").value<Page>() == page);
}

void NavPanel::choose(Page page)
{
    showPage(page);
    emit itemFunction(page);
}
