#pragma once

#include "app_proxy/app_network.h"

// The service's cloud configuration endpoint: the WebDAV account it keeps for a signed-in user.
class ConfigApi {
public:
    // GET "cloudControllerV2/getCloudConfig" with `query` ("userId"); a non-empty session token
    // goes along in its own header (a service that does not know it ignores it).
    static QFuture<NetWorkResp> getConfig(const QUrlQuery &query, const QString &sessionToken = {});
};
