/*
 * Builds the two service addresses of a WeChat sign-in and requests the second. The sign-in id is
 * the last path segment of both: WeChat's page redirects to the login address, and checkLogin()
 * takes the address that checkUrl() returns.
 */
#include "network/wechat/wechat_api.h"

#include "config/app_config.h"
#include "network/service_url.h"
#include "utils/log.h"

QString WechatApi::getLoginUrl(const QString &signInId)
{
    const AppConfig &config = AppConfig::instance();
    // Throws here when no service is configured, before the page's address is put together.
    const QString redirect = serviceAddress(QStringLiteral("wechat/login/") + signInId);
    const QString url = config.wechatAuthorizeUrl + QLatin1Char('?') + QStringLiteral("appid=") + config.wechatAppId +
                        QStringLiteral("&redirect_uri=") + redirect +
                        QStringLiteral("&response_type=code&scope=snsapi_login&state=STATE&");
    qCDebug(lcNetwork).noquote() << "url = " + url;
    return url;
}

QString WechatApi::checkUrl(const QString &signInId) { return serviceAddress(QStringLiteral("wechat/check/") + signInId); }

QFuture<NetWorkResp> WechatApi::checkLogin(const QString &url)
{
    // A failed request skips this step and keeps its exception.
    return AppNetwork::get(url).then([](NetWorkResp r) {
        qCDebug(lcNetwork).noquote() << "resp = " + r.toString();
        return r;
    });
}
