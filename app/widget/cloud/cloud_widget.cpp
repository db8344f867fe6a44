#include "widget/cloud/cloud_widget.h"

#include "model/cloud_info.h"
#include "widget/cloud/cloud_item_route_widget.h"

#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr int kMaxCellWidth = 375;
constexpr int kCellHeight = 258;
constexpr int kGap = 20;
} // namespace

CloudWidget::CloudWidget(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFFF7F7F7));
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(45, 60, 0, 0);
    layout->setSpacing(0);
    auto *title = new QLabel(QStringLiteral("云中心"), this);
    title->setObjectName(QStringLiteral("cloudTitle"));
    QFont font = title->font();
    font.setPixelSize(24);
    title->setFont(font);
    layout->addWidget(title);
    layout->addSpacing(50);
    m_grid = new QWidget(this);
    layout->addWidget(m_grid, 1);
    for (const CloudInfo &info : CloudInfo::cards())
        m_cells.append(new CloudItemRouteWidget(info, m_grid));
}

void CloudWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutGrid();
}

// As many columns as cells of at most 375 fit, sharing the width, each keeping the 375:258 shape.
void CloudWidget::layoutGrid()
{
    const int width = qMax(1, m_grid->width());
    const int columns = qMax(1, int(std::ceil(double(width) / (kMaxCellWidth + kGap))));
    const int cellWidth = (width - (columns - 1) * kGap) / columns;
    const int cellHeight = cellWidth * kCellHeight / kMaxCellWidth;
    for (int i = 0; i < m_cells.size(); ++i) {
        const int row = i / columns;
        const int column = i % columns;
        m_cells[i]->setGeometry(column * (cellWidth + kGap), row * (cellHeight + kGap), cellWidth, cellHeight);
    }
}
