#pragma once

#include "cloud/interceptor/base_interceptor.h"

// Unpacks the archive localPath into unzipPath (emptied first), refusing a hostile archive.
class UnzipInterceptor : public BaseInterceptor {
public:
    QString name() const override { return QStringLiteral("UnzipInterceptor"); }
    QString label() const override { return QStringLiteral("正在解压"); }
    QFuture<InterceptorResp> process(const AssetItem &item, std::shared_ptr<ChainControl> control) override;
};
