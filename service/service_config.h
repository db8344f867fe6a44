#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

// One WebDAV account the service hands to its users.
struct WebDavAccount {
    QString url;
    QString account;
    QString password;
};

// What the service runs with: the command line plus the optional JSON config file.
struct ServiceConfig {
    QHostAddress host = QHostAddress::LocalHost;
    quint16 port = 8080;
    QString dataDir;
    // Must match the app's "sign" setting.
    QString sign = QStringLiteral("230ce7ea56ceed67eb94522bc6c378b4");
    QString wechatAppId;
    QString wechatSecret;
    // Base of WeChat's OAuth endpoints ("sns/oauth2/access_token", "sns/userinfo").
    QString wechatApiBase = QStringLiteral("https://api.weixin.qq.com/");
    QList<WebDavAccount> webdavAccounts;

    // Reads the keys of a JSON config file over the defaults; empty on success, else the problem.
    QString readFile(const QString &path);
    // Parses "HOST:PORT"; empty on success, else the problem.
    QString setListen(const QString &hostPort);

    static QString helpText();
};
