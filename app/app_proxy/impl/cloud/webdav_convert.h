#pragma once

#include "app_proxy/impl/cloud/webdav_entry.h"
#include "app_proxy/path/path_api.h"
#include "convert/convert.h"
#include "model/asset_item.h"

#include <memory>

// A listed backup on the server becomes the work item of a restore chain.
class WebDavConvert : public Convert<WebDavEntry, AssetItem> {
public:
    explicit WebDavConvert(std::shared_ptr<PathApi> path) : m_path(std::move(path)) {}
    AssetItem convert(const WebDavEntry &entry) const override;

    // The name as a single file name inside the restore folder: a server can answer any href, so
    // separators and "."/".." never reach a local path.
    static QString safeFileName(const QString &name);

private:
    std::shared_ptr<PathApi> m_path;
};
