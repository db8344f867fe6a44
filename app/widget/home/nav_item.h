#pragma once

#include "widget/home/home_pages.h"

#include <QWidget>

// One entry of a navigation panel: an icon with its label beside it (wide) or under it (narrow).
class NavItem : public QWidget {
    Q_OBJECT
public:
    enum class Style { Row, Column };
    NavItem(Style style, QString label, QString iconPath, HomePages::Page page, QWidget *parent = nullptr);

    HomePages::Page page() const { return m_page; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // The icon actually drawn (narrow panels draw the "_select" variant when selected).
    QString currentIconPath() const;

signals:
    void clicked(HomePages::Page page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Style m_style;
    QString m_label;
    QString m_iconPath;
    HomePages::Page m_page;
    bool m_selected = false;
};
