/*
 * Upload step of the WebDAV backup chain, run after the zip step has put the archive at
 * backupZipPath. It shares ownership of the CloudApi it was built with, so that client outlives a
 * later change of login in the manager.
 */
#pragma once

#include "app_proxy/api/cloud_api.h"
#include "cloud/interceptor/base_interceptor.h"

#include <QCoreApplication>
#include <memory>

// Uploads backupInfo.backupZipPath to cloudPath through the manager's CloudApi.
class WebdavUploadInterceptor : public BaseInterceptor {
    Q_DECLARE_TR_FUNCTIONS(WebdavUploadInterceptor)

public:
    explicit WebdavUploadInterceptor(std::shared_ptr<CloudApi> api) : m_api(std::move(api)) {}
    QString name() const override { return QStringLiteral("WebdavUploadInterceptor"); }
    QString label() const override { return tr("正在上传"); }
    QFuture<InterceptorResp> process(const AssetItem &item, std::shared_ptr<ChainControl> control) override;

private:
    std::shared_ptr<CloudApi> m_api;
};
