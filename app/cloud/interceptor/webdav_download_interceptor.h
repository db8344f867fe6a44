#pragma once

#include "app_proxy/api/cloud_api.h"
#include "cloud/interceptor/base_interceptor.h"

#include <QCoreApplication>
#include <memory>

// Downloads cloudPath into localPath through the manager's CloudApi; localPath is replaced only by
// a complete download.
class WebdavDownloadInterceptor : public BaseInterceptor {
    Q_DECLARE_TR_FUNCTIONS(WebdavDownloadInterceptor)

public:
    explicit WebdavDownloadInterceptor(std::shared_ptr<CloudApi> api) : m_api(std::move(api)) {}
    QString name() const override { return QStringLiteral("WebdavDownloadInterceptor"); }
    QString label() const override { return tr("正在下载"); }
    QFuture<InterceptorResp> process(const AssetItem &item, std::shared_ptr<ChainControl> control) override;

private:
    std::shared_ptr<CloudApi> m_api;
};
