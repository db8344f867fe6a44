/*
 * Picks the card for a cloud type and gives it a backup service that belongs to this cell. An
 * unknown type leaves the cell empty.
 */
#include "widget/cloud/cloud_item_route_widget.h"

#include "cloud/backup_service.h"
#include "widget/cloud/cloud_local_item_widget.h"
#include "widget/cloud/cloud_webdav_item_widget.h"

#include <QVBoxLayout>

CloudItemRouteWidget::CloudItemRouteWidget(const CloudInfo &info, QWidget *parent)
    : QWidget(parent), m_info(info), m_service(new BackupService(nullptr, this))
{
    auto *layout = new QVBoxLayout(this);
    // Room for the card's shadow.
    layout->setContentsMargins(2, 2, 2, 2);
    if (info.type == CloudInfo::Local) {
        m_card = new CloudLocalItemWidget(info, m_service, this);
    } else if (info.type == CloudInfo::WebDav) {
        // The service was made with a null cloud access, so the WebDAV account is set here, before
        // the card can start a job.
        m_service->setCloudApi(CloudWebdavItemWidget::storedAccount());
        m_card = new CloudWebdavItemWidget(info, m_service, this);
    }
    if (m_card)
        layout->addWidget(m_card);
}
