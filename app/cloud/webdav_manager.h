#pragma once

#include "app_proxy/api/cloud_api.h"
#include "cloud/base_cloud_manager.h"

#include <memory>

// The WebDAV card's chains: backup (data.json, picture copy, zip, upload) and restore (download,
// unzip, restore), over the CloudApi of the card's last successful login.
class WebdavManager : public BaseCloudManager {
    Q_OBJECT
public:
    // The server folder every backup goes into.
    static constexpr QLatin1String kFolder{"dayLume/"};

    explicit WebdavManager(std::shared_ptr<CloudApi> api, QObject *parent = nullptr);

    std::shared_ptr<CloudApi> cloudApi() const { return m_api; }
    // A running chain keeps the CloudApi it started with.
    void setCloudApi(std::shared_ptr<CloudApi> api) { m_api = std::move(api); }

    QFuture<InterceptorResp> backup(const AssetItem &item);
    QFuture<InterceptorResp> restore(const AssetItem &item);
    // The backups in "dayLume/", newest first.
    QFuture<QList<AssetItem>> fetch();

private:
    std::shared_ptr<CloudApi> m_api;
};
