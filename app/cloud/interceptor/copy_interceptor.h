#pragma once

#include "cloud/interceptor/base_interceptor.h"

// Copies the assets folder into backupAssetsPath (emptied first).
class CopyInterceptor : public BaseInterceptor {
public:
    QString name() const override { return QStringLiteral("CopyInterceptor"); }
    QString label() const override { return QStringLiteral("正在复制图片"); }
    QFuture<InterceptorResp> process(const AssetItem &item, std::shared_ptr<ChainControl> control) override;
};
