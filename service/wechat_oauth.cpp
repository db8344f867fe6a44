/*
 * Runs the two WeChat requests of a sign-in one after the other without blocking: the code buys an
 * access token, and the token buys the profile. Both replies go through readReply(), which turns
 * network failures, unusable bodies and WeChat's own error codes into one error text. The first
 * error ends the chain and goes to the caller's callback.
 */
#include "wechat_oauth.h"

#include "service_config.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QUrlQuery>

namespace {
// Applies to each of the two requests on its own. A request that hits it is aborted and reaches
// readReply() as a network error.
constexpr int kTimeoutMs = 15000;

// The JSON object of a finished reply, or the reason there is none (WeChat reports errors as
// {"errcode": …, "errmsg": …} with HTTP 200).
QJsonObject readReply(QNetworkReply *reply, QString &error)
{
    if (reply->error() != QNetworkReply::NoError) {
        error = reply->errorString();
        return {};
    }
    const QJsonObject o = QJsonDocument::fromJson(reply->readAll()).object();
    if (o.isEmpty())
        error = QStringLiteral("WeChat answered no JSON object");
    else if (o.value(QLatin1String("errcode")).toInt() != 0)
        error = QStringLiteral("WeChat error %1: %2")
                    .arg(o.value(QLatin1String("errcode")).toInt())
                    .arg(o.value(QLatin1String("errmsg")).toString());
    // The error text is set here but never cleared, so callers must pass in an empty string.
    return error.isEmpty() ? o : QJsonObject();
}
} // namespace

// Keeps a reference to the config, which must therefore outlive this object.
WechatOAuth::WechatOAuth(const ServiceConfig &config, QObject *parent) : QObject(parent), m_config(config) {}

// Returns at once; the callback runs later from the event loop. The handlers are tied to this
// object, so if it is destroyed first they do not run.
void WechatOAuth::exchange(const QString &code, std::function<void(const WechatProfile &, const QString &)> done)
{
    QUrl tokenUrl(m_config.wechatApiBase + QStringLiteral("sns/oauth2/access_token"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("appid"), m_config.wechatAppId);
    q.addQueryItem(QStringLiteral("secret"), m_config.wechatSecret);
    q.addQueryItem(QStringLiteral("code"), code);
    q.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("authorization_code"));
    tokenUrl.setQuery(q);
    QNetworkRequest tokenRequest(tokenUrl);
    tokenRequest.setTransferTimeout(kTimeoutMs);
    QNetworkReply *tokenReply = m_network.get(tokenRequest);
    connect(tokenReply, &QNetworkReply::finished, this, [this, tokenReply, done] {
        // The handler owns the reply but runs inside its signal, so deletion waits for the event
        // loop and the body can still be read below.
        tokenReply->deleteLater();
        QString error;
        const QJsonObject token = readReply(tokenReply, error);
        if (!error.isEmpty()) {
            done({}, error);
            return;
        }
        QUrl infoUrl(m_config.wechatApiBase + QStringLiteral("sns/userinfo"));
        QUrlQuery iq;
        iq.addQueryItem(QStringLiteral("access_token"), token.value(QLatin1String("access_token")).toString());
        iq.addQueryItem(QStringLiteral("openid"), token.value(QLatin1String("openid")).toString());
        infoUrl.setQuery(iq);
        QNetworkRequest infoRequest(infoUrl);
        infoRequest.setTransferTimeout(kTimeoutMs);
        QNetworkReply *infoReply = m_network.get(infoRequest);
        // The token reply is captured by value because its ids serve as fallbacks for the profile.
        connect(infoReply, &QNetworkReply::finished, this, [infoReply, token, done] {
            infoReply->deleteLater();
            QString error;
            const QJsonObject info = readReply(infoReply, error);
            if (!error.isEmpty()) {
                done({}, error);
                return;
            }
            WechatProfile p;
            // The fallback applies when the profile has no string under "openid"; an empty string
            // there is taken as it is and caught by the check below.
            p.openId = info.value(QLatin1String("openid")).toString(token.value(QLatin1String("openid")).toString());
            // Without a union id (app not bound to an open-platform account) the open id names the user.
            p.unionId = info.value(QLatin1String("unionid")).toString(token.value(QLatin1String("unionid")).toString(p.openId));
            p.nickname = info.value(QLatin1String("nickname")).toString();
            p.avatarUrl = info.value(QLatin1String("headimgurl")).toString();
            if (p.openId.isEmpty()) {
                done({}, QStringLiteral("WeChat named no user"));
                return;
            }
            done(p, {});
        });
    });
}
