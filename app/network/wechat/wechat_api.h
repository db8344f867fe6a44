#pragma once

#include "app_proxy/app_network.h"

// Sign-in through WeChat: the QR-code page's address and the service's check of the sign-in.
class WechatApi {
public:
    // WeChat's QR-code authorisation page for `signInId`: five pairs in order, values unencoded,
    // ending with "&". Throws AppError when no service is configured.
    static QString getLoginUrl(const QString &signInId);
    // The service's check address for `signInId`.
    static QString checkUrl(const QString &signInId);
    // GET `url`: code 200 with state 200 means the sign-in has finished.
    static QFuture<NetWorkResp> checkLogin(const QString &url);
};
