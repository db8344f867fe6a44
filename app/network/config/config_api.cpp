/*
 * Requests a user's cloud configuration. Without a configured service, serviceAddress() throws
 * during the call itself, so the error does not arrive through the future.
 */
#include "network/config/config_api.h"

#include "network/service_url.h"
#include "network/session_header.h"

QFuture<NetWorkResp> ConfigApi::getConfig(const QUrlQuery &query, const QString &sessionToken)
{
    ServiceHeaders headers;
    if (!sessionToken.isEmpty())
        headers.append({QByteArray(kSessionTokenHeader), sessionToken.toUtf8()});
    return AppNetwork::get(serviceAddress(QStringLiteral("cloudControllerV2/getCloudConfig")), query, headers);
}
