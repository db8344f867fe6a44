#pragma once

#include "cloud/interceptor/base_interceptor.h"

// Packs the backup folder into backupZipPath.
class ZipInterceptor : public BaseInterceptor {
public:
    QString name() const override { return QStringLiteral("ZipInterceptor"); }
    QString label() const override { return QStringLiteral("正在压缩"); }
    QFuture<InterceptorResp> process(const AssetItem &item, std::shared_ptr<ChainControl> control) override;
};
