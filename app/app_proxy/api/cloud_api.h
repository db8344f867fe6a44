#pragma once

#include "model/asset_item.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <functional>

// Bytes done of total (total -1 when the server gives no length).
using TransferProgress = std::function<void(qint64 done, qint64 total)>;

// The remote side of the cloud card: one account on one server. Futures complete on the GUI
// thread; failures carry a readable AppError for the message bar.
class CloudApi {
public:
    virtual ~CloudApi() = default;

    // Prepares the client from the stored account; false when the account is incomplete or its
    // address unusable. Sends no request.
    virtual bool login() = 0;
    // The backups in the server folder, newest first. A folder that was never made has none; one
    // that cannot be listed fails (it never reads as empty).
    virtual QFuture<QList<AssetItem>> list(const QString &folder) = 0;
    // Uploads backupInfo.backupZipPath to cloudPath, replacing a file of that name.
    virtual QFuture<void> upload(const AssetItem &item, TransferProgress progress = {}) = 0;
    // Downloads cloudPath into localPath, which is replaced only by a complete download.
    virtual QFuture<void> download(const AssetItem &item, TransferProgress progress = {}) = 0;
    // Stops the running request; its future fails.
    virtual void cancel() = 0;
};
