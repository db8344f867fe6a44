#pragma once

#include "app_proxy/app_network.h"

// The service's usage statistics endpoint (the launch report).
class StatisticsApi {
public:
    // GET "statistics/launch" with the device id and the platform name.
    static QFuture<NetWorkResp> reportLaunch(const QString &deviceId);
};
