#pragma once

#include <QWidget>

// The only page of the root: navigation panel, divider and one content page.
class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(QWidget *parent = nullptr);
};
