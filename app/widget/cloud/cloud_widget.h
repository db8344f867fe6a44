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

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutGrid();

    QWidget *m_grid;
    QList<CloudItemRouteWidget *> m_cells;
};
