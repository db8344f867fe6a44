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
    column->addStretch();

    column->addWidget(new LoginArea(LoginArea::Style::Narrow, this), 0, Qt::AlignHCenter);
    column->addSpacing(15);
    // Settings before feedback, as in the wide panel and in the Ctrl+6 / Ctrl+7 order.
    column->addWidget(makeAccountEntry(QStringLiteral("设置"), QStringLiteral("assets/images/ic_login_setting.svg"), 5, QSize(50, 50)), 0, Qt::AlignHCenter);
    column->addWidget(makeAccountEntry(QStringLiteral("意见反馈"), QStringLiteral("assets/images/ic_earn.svg"), 6, QSize(50, 50)), 0, Qt::AlignHCenter);
}
