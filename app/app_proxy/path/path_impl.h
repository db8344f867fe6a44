#pragma once

#include "app_proxy/path/path_api.h"

// The application's own folders, as AppPath names them.
class PathImpl : public PathApi {
public:
    QString getLocalPath() const override;
    QString getAssetPath() const override;
    QString getUnzipPath() const override;
};
