#pragma once

#include "cloud/interceptor/base_interceptor.h"

#include <QCoreApplication>

// Writes the live notes and all categories as data.json to backupJsonPath.
class BackupInterceptor : public BaseInterceptor {
    Q_DECLARE_TR_FUNCTIONS(BackupInterceptor)

public:
    QString name() const override { return QStringLiteral("BackupInterceptor"); }
    QString label() const override { return tr("正在导出日记"); }
    QFuture<InterceptorResp> process(const AssetItem &item, std::shared_ptr<ChainControl> control) override;
};
