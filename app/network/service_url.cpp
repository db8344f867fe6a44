/*
 * Joins base address and path as plain text; callers pass paths without a leading slash, so the
 * base must end in one.
 */
#include "network/service_url.h"

#include "config/app_config.h"
#include "utils/app_error.h"

QString serviceAddress(const QString &path)
{
    const AppConfig &config = AppConfig::instance();
    if (!config.hasService())
        throw AppError(AppConfig::noServiceMessage());
    return config.serviceUrl + path;
}
