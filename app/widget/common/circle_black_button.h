#pragma once

#include "widget/common/circle_button.h"

// The pill of CircleButton in black with a 1-pixel outline. It is a label: it takes no clicks.
class CircleBlackButton : public CircleButton {
    Q_OBJECT
public:
    CircleBlackButton(const QString &text, const QString &iconPath, QWidget *parent = nullptr);
};
