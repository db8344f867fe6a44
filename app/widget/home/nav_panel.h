#pragma once

#include "widget/home/nav_item.h"

#include <QList>
#include <QWidget>

class QBoxLayout;
class QToolButton;

// What both panel styles share: the items, the highlight, and the page-switch signal.
class NavPanel : public QWidget {
    Q_OBJECT
public:
    int selectedIndex() const { return m_selected; }
    // The page `index` is shown: its item, or its account entry (settings 5, feedback 6), is
    // the one highlighted.
    void showPage(int index);
    // Items in panel order (tests and the account area look them up).
    const QList<NavItem *> &items() const { return m_items; }

signals:
    // The home page's page-switch callback.
    void itemFunction(int index);

protected:
    NavPanel(NavItem::Style style, QWidget *parent);
    void addItemsTo(QBoxLayout *layout);
    // Settings (5) and feedback (6): their page takes the highlight off the items.
    QToolButton *makeAccountEntry(const QString &label, const QString &icon, int index, QSize size);

private:
    void choose(int index);

    NavItem::Style m_style;
    QList<NavItem *> m_items;
    QList<QToolButton *> m_entries;
    int m_selected = 1;
};
