#pragma once

#include <QWidget>

// A hairline divider (half a point high, light grey) across the page.
class ThinLine : public QWidget {
public:
    explicit ThinLine(QWidget *parent = nullptr);
    static constexpr QRgb kColor = 0xFFE5E7EB;

protected:
    void paintEvent(QPaintEvent *event) override;
};
