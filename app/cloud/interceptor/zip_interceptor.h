#pragma once

#include "cloud/interceptor/base_interceptor.h"

#include <QCoreApplication>

// Packs the backup folder, with the assets folder as its picture folder, into backupZipPath (0600).
class ZipInterceptor : public BaseInterceptor {
    Q_DECLARE_TR_FUNCTIONS(ZipInterceptor)

public:
    QString name() const override { return QStringLiteral("ZipInterceptor"); }
    QString label() const override { return tr("正在压缩"); }
    QFuture<InterceptorResp> process(const AssetItem &item, std::shared_ptr<ChainControl> control) override;
};
