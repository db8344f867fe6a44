#pragma once

#include <QWidget>

// The logo block: the logo picture, the product name and the tagline.
class LogoWidget : public QWidget {
    Q_OBJECT
public:
    explicit LogoWidget(QWidget *parent = nullptr);
};
