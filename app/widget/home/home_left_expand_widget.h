#pragma once

#include "widget/home/nav_panel.h"

class QLabel;

// The wide navigation panel (264 px): logo, name and version, items with labels, account row.
class HomeLeftExpandWidget : public NavPanel {
    Q_OBJECT
public:
    explicit HomeLeftExpandWidget(QWidget *parent = nullptr);
    static constexpr int kWidth = 264;
    QString versionText() const;

private:
    QLabel *m_version;
};
