#include "widget/cloud/cloud_widget.h"

#include "gui/theme/theme_colors.h"
#include "model/cloud_info.h"
#include "provider/app_providers.h"
#include "widget/cloud/cloud_item_route_widget.h"
#include "widget/cloud/cloud_webdav_item_widget.h"
#include "widget/cloud/encryption_card.h"
#include "widget/cloud/exchange_card.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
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
    Theme::follow(this, [this] {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Theme::color(Theme::Role::Page));
        setPalette(pal);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(45, 60, 0, 0);
    layout->setSpacing(0);
    auto *title = new QLabel(tr("云中心"), this);
    title->setObjectName(QStringLiteral("cloudTitle"));
    QFont font = title->font();
    font.setPixelSize(24);
    title->setFont(font);
    layout->addWidget(title);
    layout->addSpacing(50);
    // The cards keep their whole content: a row grows when a card needs more than the cell's
    // shape (a running chain's progress row, the signed-in account), and the page scrolls when
    // the rows outgrow it.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("cloudScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_grid = new QWidget(scroll);
    m_grid->setAutoFillBackground(false);
    scroll->setWidget(m_grid);
    layout->addWidget(scroll, 1);
    for (const CloudInfo &info : CloudInfo::cards()) {
        m_cells.append(new CloudItemRouteWidget(info, m_grid));
        m_gridCells.append(m_cells.last());
    }
    // A cell like the others, with the same room for the card's shadow.
    auto *encryptionCell = new QWidget(m_grid);
    auto *encryptionLayout = new QVBoxLayout(encryptionCell);
    encryptionLayout->setContentsMargins(2, 2, 2, 2);
    m_encryption = new EncryptionCard(&AppProviders::of(this)->encryption(), encryptionCell);
    encryptionLayout->addWidget(m_encryption);
    m_gridCells.append(encryptionCell);
    auto *exchangeCell = new QWidget(m_grid);
    (new QVBoxLayout(exchangeCell))->setContentsMargins(2, 2, 2, 2);
    exchangeCell->layout()->addWidget(m_exchange = new ExchangeCard(exchangeCell));
    m_gridCells.append(exchangeCell);
    // Resizes of the grid, and size changes of the cards inside it (they post a layout request
    // to the grid, which has no layout of its own).
    m_grid->installEventFilter(this);
}

void CloudWidget::showStoredAccounts()
{
    for (CloudItemRouteWidget *cell : std::as_const(m_cells))
        if (auto *webdav = qobject_cast<CloudWebdavItemWidget *>(cell->card()))
            webdav->buildCloudInfo();
    m_encryption->showState();
}

bool CloudWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        layoutGrid();
    return QWidget::eventFilter(watched, event);
}

// As many columns as cells of at most 375 fit, sharing the width, each at least of the 375:258
// shape and as high as its card needs; the cells of a row share its height.
void CloudWidget::layoutGrid()
{
    if (m_laying)
        return;
    m_laying = true;
    const int width = qMax(1, m_grid->width());
    const int columns = qMax(1, int(std::ceil(double(width) / (kMaxCellWidth + kGap))));
    const int cellWidth = (width - (columns - 1) * kGap) / columns;
    const int shapeHeight = cellWidth * kCellHeight / kMaxCellWidth;
    int top = 0;
    for (int first = 0; first < m_gridCells.size(); first += columns) {
        int rowHeight = shapeHeight;
        for (int i = first; i < qMin(first + columns, int(m_gridCells.size())); ++i) {
            QWidget *cell = m_gridCells[i];
            rowHeight = qMax(rowHeight, cell->hasHeightForWidth() ? cell->heightForWidth(cellWidth)
                                                                  : cell->sizeHint().height());
        }
        for (int i = first; i < qMin(first + columns, int(m_gridCells.size())); ++i)
            m_gridCells[i]->setGeometry((i - first) * (cellWidth + kGap), top, cellWidth, rowHeight);
        top += rowHeight + kGap;
    }
    m_grid->setMinimumHeight(qMax(0, top - kGap));
    m_laying = false;
}
