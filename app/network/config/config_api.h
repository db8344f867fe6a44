#pragma once

#include "app_proxy/app_network.h"

class ConfigApi {
public:
    // GET "cloudControllerV2/getCloudConfig" with `query` ("userId").
    static QFuture<NetWorkResp> getConfig(const QUrlQuery &query);
};
