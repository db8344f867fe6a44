#pragma once

#include "cloud/interceptor/base_interceptor.h"

#include <QCoreApplication>

// Prepares backupAssetsPath, the pictures' place in the archive, as an empty folder. The pictures
// are not copied into it: the zip step packs them from the assets folder under its name, so a
// backup never needs a second copy of them on disk.
class CopyInterceptor : public BaseInterceptor {
    Q_DECLARE_TR_FUNCTIONS(CopyInterceptor)

public:
    QString name() const override { return QStringLiteral("CopyInterceptor"); }
    QString label() const override { return tr("正在准备图片"); }
    QFuture<InterceptorResp> process(const AssetItem &item, std::shared_ptr<ChainControl> control) override;
};
