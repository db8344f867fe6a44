#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One contact channel of the feedback page.
struct ContactChannel {
    QString label;
    QString value;
    QString icon; // asset path; ".svg" is drawn as a vector picture
};

// One row of the about page's members card.
struct AboutRole {
    QString icon;
    QString label;
    QString avatar;
    QString name;
};

struct AboutPerson {
    QString name;
    QString avatar;
};

// Settings of the build: where the online service lives and how requests are signed, the WeChat
// sign-in addresses, WebDAV presets, contact channels and the about page's content. The defaults
// come from the resource ":/config/app_config.json" (a packager replaces it); keys in the file
// named by TAVELLE_CONFIG, or else <documents>/app_config.json, override them; the environment
// variable TAVELLE_SERVICE_URL overrides the service address last.
class AppConfig {
public:
    // The settings in force (read on first use).
    static const AppConfig &instance();
    // Reads resource, file and environment again (after the platform or the environment changed).
    static void reload();
    // Settings from JSON text over the built-in defaults; throws AppError naming a bad value.
    static AppConfig fromJson(const QByteArray &overrides);

    // With a trailing "/"; empty when no service is configured (the app then stays offline).
    QString serviceUrl;
    QString sign;
    int requestTimeoutMs = 15000;
    int loginTimeoutMs = 300000;
    // WebDAV: the whole answer of a request without a file, and the least rate of a file transfer
    // over each window ("webdavDeadlineSeconds", "webdavRateWindowSeconds", "webdavMinBytesPerSecond").
    int webdavDeadlineMs = 120000;
    int webdavRateWindowMs = 30000;
    qint64 webdavMinBytesPerSecond = 1024;
    QString wechatAppId;
    QString wechatAuthorizeUrl;
    QStringList webdavPresets;
    QList<ContactChannel> contacts;
    QStringList aboutDescription;
    QList<AboutPerson> developers;
    QList<AboutRole> roles;
    QStringList supporters;

    bool hasService() const { return !serviceUrl.isEmpty(); }
    // The one line shown where an online feature is used without a service.
    static QString noServiceMessage();
};
