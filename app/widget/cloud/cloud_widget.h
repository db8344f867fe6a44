#pragma once

#include <QList>
#include <QWidget>

class CloudItemRouteWidget;

// The cloud page: "云中心" over a grid of the local and the WebDAV card.
class CloudWidget : public QWidget {
    Q_OBJECT
public:
    explicit CloudWidget(QWidget *parent = nullptr);

    QList<CloudItemRouteWidget *> cells() const { return m_cells; }
    // Shown again: the cards show the accounts stored now.
    void showStoredAccounts();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutGrid();

    QWidget *m_grid;
    bool m_laying = false;
    QList<CloudItemRouteWidget *> m_cells;
};
