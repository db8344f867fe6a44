/*
 * Fills a navigation panel from the HomePages table and keeps its highlight on one page. The
 * concrete panels pass their layouts to addItemsTo and addAccountEntriesTo, which also fill the
 * two lists that showPage walks. A click on either kind of entry ends in choose, which moves the
 * highlight and then emits itemFunction; HomePage answers by switching the content and calling
 * showPage again.
 */
#include "widget/home/nav_panel.h"

#include "gui/icon_tint.h"
#include "gui/shortcuts.h"
#include "gui/snake_util.h"
#include "gui/theme/theme_colors.h"

#include <QBoxLayout>
#include <algorithm>
#include <QIcon>
#include <QToolButton>

using HomePages::Page;
using HomePages::Place;

NavPanel::NavPanel(NavItem::Style style, QWidget *parent) : QWidget(parent), m_style(style)
{
    setAutoFillBackground(true);
    Theme::follow(this, [this] {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Theme::color(Theme::Role::Window));
        setPalette(pal);
    });
    // The account entries sit at the bottom: the message bar stays beside the panel.
    setProperty(SnakeUtil::kBesideProperty, true);
}

void NavPanel::addItemsTo(QBoxLayout *layout)
{
    for (const HomePages::Entry &e : HomePages::all()) {
        if (e.place != Place::Item)
            continue;
        auto *item = new NavItem(m_style, HomePages::label(e), QString::fromLatin1(e.icon), e.page, this);
        // m_selected may have been set before the items exist, so each new item takes its state
        // from it.
        item->setSelected(e.page == m_selected);
        item->setToolTip(Shortcuts::withKey(HomePages::label(e), e.shortcut));
        connect(item, &NavItem::clicked, this, &NavPanel::choose);
        m_items.append(item);
        layout->addWidget(item, 0, m_style == NavItem::Style::Column ? Qt::AlignHCenter : Qt::Alignment());
    }
}

void NavPanel::addAccountEntriesTo(QBoxLayout *layout, QSize size, int gap, Qt::Alignment alignment, bool reversed)
{
    // Gathered into a local list first, so that reversing the order leaves the shared page table
    // alone.
    QList<HomePages::Entry> entries;
    for (const HomePages::Entry &e : HomePages::all())
        if (e.place == Place::Account)
            entries.append(e);
    if (reversed)
        std::reverse(entries.begin(), entries.end());
    bool first = true;
    for (const HomePages::Entry &e : entries) {
        // The exchange yields true only for the first entry, so spacing goes between entries and
        // not before the first: three entries with a gap of 8 get two spacers.
        if (!std::exchange(first, false) && gap > 0)
            layout->addSpacing(gap);
        layout->addWidget(makeAccountEntry(e, size), 0, alignment);
    }
}

QToolButton *NavPanel::makeAccountEntry(const HomePages::Entry &page, QSize size)
{
    const QString label = HomePages::label(page);
    auto *entry = new QToolButton(this);
    entry->setIconSize(QSize(20, 20));
    entry->setFixedSize(size);
    entry->setAutoRaise(true);
    entry->setCheckable(true);
    // showPage reads this property back to match the button to its page, as a QToolButton has no
    // page of its own.
    entry->setProperty("page", QVariant::fromValue(page.page));
    // Clicks leave no focus frame behind; the shown page is marked like a chosen item.
    entry->setFocusPolicy(Qt::NoFocus);
    Theme::follow(entry, [entry, icon = QString::fromLatin1(page.icon)] {
        entry->setIcon(IconTint::icon(icon, QSize(20, 20), Theme::color(Theme::Role::IconMuted)));
        entry->setStyleSheet(Theme::css(QStringLiteral("QToolButton { border: none; border-radius: 5px; background: transparent; }"
                                                       "QToolButton:hover { background: @surfaceHover; }"
                                                       "QToolButton:checked { background: @surfaceSelected; }")));
    });
    entry->setCursor(Qt::PointingHandCursor);
    entry->setToolTip(Shortcuts::withKey(label, page.shortcut));
    entry->setAccessibleName(label);
    // A click on a checkable button toggles it, so clicking the entry of the shown page would
    // uncheck it; showPage, called through choose, checks it again.
    connect(entry, &QToolButton::clicked, this, [this, shown = page.page] { choose(shown); });
    m_entries.append(entry);
    return entry;
}

void NavPanel::showPage(Page page)
{
    // Account entries are created unchecked, so showPage must run after they are added for one of
    // them to show as chosen; HomePage::rebuildPanel does so for a new panel.
    m_selected = page;
    for (NavItem *item : std::as_const(m_items))
        item->setSelected(item->page() == page);
    // setChecked does not emit clicked, so updating the buttons here cannot lead back into choose.
    for (QToolButton *entry : std::as_const(m_entries))
        entry->setChecked(entry->property("page").value<Page>() == page);
}

void NavPanel::choose(Page page)
{
    showPage(page);
    emit itemFunction(page);
}
