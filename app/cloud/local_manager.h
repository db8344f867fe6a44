#pragma once

#include "cloud/base_cloud_manager.h"

// The local card's chains: backup (data.json, picture copy, zip) and restore (unzip, restore).
class LocalManager : public BaseCloudManager {
    Q_OBJECT
public:
    using BaseCloudManager::BaseCloudManager;

    QFuture<InterceptorResp> backup(const AssetItem &item);
    // A localPath ending in ".json" restores that data file alone (notes and categories; the
    // pictures stay as they are); anything else is unpacked as an archive first.
    QFuture<InterceptorResp> restore(const AssetItem &item);

    // The picker's format test: exact ".zip" or ".json" endings.
    static bool isSupportedRestoreFile(const QString &path);
};
