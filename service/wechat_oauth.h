#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <functional>

struct ServiceConfig;

// The WeChat profile of a user who agreed on WeChat's page.
struct WechatProfile {
    QString unionId;
    QString openId;
    QString nickname;
    QString avatarUrl;
};

// Exchanges WeChat's one-time code for the user's profile through WeChat's OAuth endpoints:
// "sns/oauth2/access_token", then "sns/userinfo".
class WechatOAuth : public QObject {
    Q_OBJECT
public:
    WechatOAuth(const ServiceConfig &config, QObject *parent);

    // Calls `done` with the profile, or with an empty profile and the reason.
    void exchange(const QString &code, std::function<void(const WechatProfile &, const QString &error)> done);

private:
    const ServiceConfig &m_config;
    QNetworkAccessManager m_network;
};
