/*
 * Stacks the logo, the navigation items, the login area and the account entries in one centred
 * narrow column, with NavPanel supplying the items and entries in its column style.
 */
#include "widget/home/home_left_shrink_widget.h"

#include "widget/home/login_area.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

HomeLeftShrinkWidget::HomeLeftShrinkWidget(QWidget *parent) : NavPanel(NavItem::Style::Column, parent)
{
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 30, 0, 10);
    column->setSpacing(6);

    auto *logo = new QLabel(this);
    logo->setPixmap(QPixmap(QStringLiteral(":/assets/images/ic_logo.png")).scaled(26, 29, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo->setFixedSize(26, 29);
    column->addWidget(logo, 0, Qt::AlignHCenter);
    column->addSpacing(24);

    addItemsTo(column);
    // Takes up the spare height, which holds the login area and account entries at the bottom.
    column->addStretch();

    column->addWidget(new LoginArea(LoginArea::Style::Narrow, this), 0, Qt::AlignHCenter);
    column->addSpacing(15);
    addAccountEntriesTo(column, QSize(50, 50), 0, Qt::AlignHCenter, true);
}
