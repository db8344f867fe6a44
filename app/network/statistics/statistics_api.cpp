/*
 * Sends the launch request with its two query items and logs the answer before passing it on
 * unchanged. A failed request skips the logging step, and its exception travels on to the caller's
 * own handler.
 */
#include "network/statistics/statistics_api.h"

#include "network/service_url.h"
#include "utils/log.h"
#include "utils/platform_util.h"

QFuture<NetWorkResp> StatisticsApi::reportLaunch(const QString &deviceId)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("deviceId"), deviceId);
    query.addQueryItem(QStringLiteral("platform"), PlatformUtil::getPlatform());
    return AppNetwork::get(serviceAddress(QStringLiteral("statistics/launch")), query).then([](NetWorkResp r) {
        qCDebug(lcNetwork).noquote() << "resp = " + r.toString() + "  data = " + r.dataText();
        return r;
    });
}
