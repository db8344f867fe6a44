#pragma once

#include "cloud/interceptor/base_interceptor.h"

#include <QCoreApplication>

// Unpacks the archive localPath into unzipPath (emptied first), refusing a hostile archive.
class UnzipInterceptor : public BaseInterceptor {
    Q_DECLARE_TR_FUNCTIONS(UnzipInterceptor)

public:
    QString name() const override { return QStringLiteral("UnzipInterceptor"); }
    QString label() const override { return tr("正在解压"); }
    QFuture<InterceptorResp> process(const AssetItem &item, std::shared_ptr<ChainControl> control) override;
};
