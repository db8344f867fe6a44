#pragma once

#include "app_proxy/api/cloud_api.h"
#include "app_proxy/impl/cloud/webdav_client.h"
#include "app_proxy/impl/cloud/webdav_entry.h"
#include "app_proxy/path/path_api.h"
#include "model/web_dav_info.h"

#include <QCoreApplication>
#include <memory>
#include <optional>

// The WebDAV account as a CloudApi: the stored record turned into requests of a WebDavClient.
// Must live on the GUI thread; dropping it cancels its running request.
class WebDavImpl : public CloudApi {
    Q_DECLARE_TR_FUNCTIONS(WebDavImpl)

public:
    WebDavImpl(std::optional<WebDavInfo> info, std::shared_ptr<PathApi> path);
    ~WebDavImpl() override;

    bool login() override;
    // A folder that does not exist yet (nothing was ever backed up) lists as empty.
    QFuture<QList<AssetItem>> list(const QString &folder) override;
    QFuture<void> upload(const AssetItem &item, TransferProgress progress = {}) override;
    QFuture<void> download(const AssetItem &item, TransferProgress progress = {}) override;
    void cancel() override;
    // Lists the account's address once: the address is a WebDAV folder and the credentials pass.
    QFuture<void> check();

    // The client after a successful login (tests tune its time-outs); null before.
    WebDavClient *client() const { return m_client.get(); }
    // Members of a listed folder as entries whose paths are relative to the account's address.
    static QList<WebDavEntry> toEntries(const QList<DavResource> &resources, const QUrl &base,
                                        const QString &folder);

private:
    std::optional<WebDavInfo> m_info;
    std::shared_ptr<PathApi> m_path;
    std::unique_ptr<WebDavClient> m_client;
};
