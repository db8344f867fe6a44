#pragma once

#include "support/local_http_server.h"

#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

// The real tavelle-service binary on 127.0.0.1 (a free port), with its own data folder and config
// file, stopped on destruction.
class ReferenceService {
public:
    ReferenceService();
    ~ReferenceService();
    ReferenceService(const ReferenceService &) = delete;
    ReferenceService &operator=(const ReferenceService &) = delete;

    static QString binary();
    // Writes `config` as the service's config file and starts it; empty on success, else the problem.
    QString start(const QJsonObject &config = {});
    void stop();

    // "http://127.0.0.1:<port>/"
    QString baseUrl() const { return m_baseUrl; }
    QString dataDir() const { return m_dir.path() + QStringLiteral("/data"); }
    // What the service wrote to standard error so far.
    QString log();
    // Rows of a read-only query on the service's SQLite file.
    QList<QVariantMap> rows(const QString &sql) const;
    // Runs one statement on the service's SQLite file beside the service (e.g. a trigger that makes
    // its writes fail); empty on success, else SQLite's error.
    QString exec(const QString &sql) const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_baseUrl;
    QString m_log;
};

// A stand-in for WeChat's OAuth endpoints (the one part that cannot run here): one-time codes map to
// profiles; "sns/oauth2/access_token" trades a code for a token, "sns/userinfo" a token for the profile.
class WechatStandIn {
public:
    WechatStandIn();
    // "http://127.0.0.1:<port>/"
    QString apiBase() const { return m_server.baseUrl() + QStringLiteral("/"); }
    // Registers a code that WeChat would hand to the browser for this person.
    void addCode(const QString &code, const QString &openId, const QString &unionId, const QString &nickname,
                 const QString &avatarUrl);
    // The same with the "sns/userinfo" object as given ("openid", "unionid", "nickname", "headimgurl").
    void addProfile(const QString &code, const QJsonObject &profile) { m_codes.insert(code, profile); }
    LocalHttpServer &server() { return m_server; }

private:
    LocalHttpServer m_server;
    QHash<QString, QJsonObject> m_codes;
    QHash<QString, QJsonObject> m_tokens;
};

// The browser's part of the sign-in: follows WeChat's redirect to `redirectUri` with `code`.
// Returns the HTTP status.
int followWechatRedirect(const QString &redirectUri, const QString &code);
// The "redirect_uri" value of an opened authorisation address.
QString redirectUriOf(const QUrl &authorisationUrl);
