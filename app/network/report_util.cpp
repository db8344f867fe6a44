/*
 * Sends the launch report if it is allowed and reduces the request's outcome to true or false. The
 * switch is read from the settings store at each launch report, so a change applies to the next
 * one.
 */
#include "network/report_util.h"

#include "config/app_config.h"
#include "dao/deva_diru.h"
#include "network/statistics/statistics_api.h"
#include "utils/log.h"

QFuture<bool> ReportUtil::reportLaunch(const QString &deviceId)
{
    // Without this check serviceAddress() would throw straight out of the call, past the
    // onFailed() below.
    if (!AppConfig::instance().hasService() || !isLaunchReportEnabled())
        return QtFuture::makeReadyFuture(false);
    return StatisticsApi::reportLaunch(deviceId)
        .then([](const NetWorkResp &) {
            qCDebug(lcNetwork) << "reportLaunch";
            // The response's code is not examined.
            return true;
        })
        .onFailed([](const std::exception &e) {
            // Nothing on screen: the report is only for the maker's statistics.
            qCDebug(lcNetwork) << "reportLaunch failed:" << e.what();
            return false;
        });
}

bool ReportUtil::isLaunchReportEnabled()
{
    return DevaDiru::instance().getLaunchReport();
}

void ReportUtil::setLaunchReportEnabled(bool enabled)
{
    DevaDiru::instance().putLaunchReport(enabled);
}
