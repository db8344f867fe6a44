#pragma once

#include "widget/home/home_pages.h"
#include "widget/home/nav_item.h"

#include <QList>
#include <QWidget>

class QBoxLayout;
class QToolButton;

// What both panel styles share: the items, the highlight, and the page-switch signal.
class NavPanel : public QWidget {
    Q_OBJECT
public:
    HomePages::Page selectedPage() const { return m_selected; }
    // `page` is shown: its item, or its account entry (settings, feedback), is the one highlighted.
    void showPage(HomePages::Page page);
    // Items in panel order (tests and the account area look them up).
    const QList<NavItem *> &items() const { return m_items; }
    // The account area's entries (settings, feedback), in panel order.
    const QList<QToolButton *> &accountEntries() const { return m_entries; }

signals:
    // The home page's page-switch callback.
    void itemFunction(HomePages::Page page);

protected:
    NavPanel(NavItem::Style style, QWidget *parent);
    // The pages placed among the items, one NavItem each.
    void addItemsTo(QBoxLayout *layout);
    // The account area's entries, `gap` apart: their page takes the highlight off the items. The
    // wide panel's row has settings before feedback; the narrow panel's column has them the other
    // way round (`reversed`).
    void addAccountEntriesTo(QBoxLayout *layout, QSize size, int gap, Qt::Alignment alignment = {},
                             bool reversed = false);

private:
    QToolButton *makeAccountEntry(const HomePages::Entry &page, QSize size);
    void choose(HomePages::Page page);

    NavItem::Style m_style;
    QList<NavItem *> m_items;
    QList<QToolButton *> m_entries;
    HomePages::Page m_selected = HomePages::Page::Timeline;
};
