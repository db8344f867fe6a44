#include "widget/cloud/cloud_item_route_widget.h"

#include "cloud/local_manager.h"
#include "widget/cloud/cloud_local_item_widget.h"
#include "widget/cloud/cloud_webdav_item_widget.h"
#include "widget/cloud/local_ui_handler.h"

#include <QVBoxLayout>

CloudItemRouteWidget::CloudItemRouteWidget(const CloudInfo &info, QWidget *parent)
    : QWidget(parent), m_info(info), m_handler(std::make_unique<LocalUIHandler>(this)),
      m_secondHandler(std::make_unique<LocalUIHandler>(this))
{
    auto *layout = new QVBoxLayout(this);
    // Room for the card's shadow.
    layout->setContentsMargins(2, 2, 2, 2);
    m_manager = new LocalManager(m_handler.get(), this);
    if (info.type == CloudInfo::Local)
        m_card = new CloudLocalItemWidget(info, m_manager, this);
    else if (info.type == CloudInfo::WebDav)
        m_card = new CloudWebdavItemWidget(info, CloudWebdavItemWidget::makeManager(m_secondHandler.get(), this), this);
    if (m_card)
        layout->addWidget(m_card);
}

// The manager (a child) goes before the handlers it points to.
CloudItemRouteWidget::~CloudItemRouteWidget() { delete m_manager; }
