#pragma once

#include <QWidget>

// A hairline divider (half a point high, the divider colour) across the page.
class ThinLine : public QWidget {
public:
    explicit ThinLine(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
