#include "network/config/config_api.h"

#include "network/service_url.h"

QFuture<NetWorkResp> ConfigApi::getConfig(const QUrlQuery &query)
{
    return AppNetwork::get(serviceAddress(QStringLiteral("cloudControllerV2/getCloudConfig")), query);
}
