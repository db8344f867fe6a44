#pragma once

#include "app_proxy/app_network.h"

class StatisticsApi {
public:
    // GET "statistics/launch" with the device id and the platform name.
    static QFuture<NetWorkResp> reportLaunch(const QString &deviceId);
};
