#pragma once

#include "widget/home/nav_panel.h"

// The narrow navigation panel (71 px): logo, icons with small labels, account column.
class HomeLeftShrinkWidget : public NavPanel {
    Q_OBJECT
public:
    explicit HomeLeftShrinkWidget(QWidget *parent = nullptr);
    static constexpr int kWidth = 71;
};
