#pragma once

#include <QJsonObject>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The service's SQLite file: launches per device and platform, users, finished sign-ins,
// feedback, and which WebDAV account each user got. Every statement is prepared with bound values.
class ServiceStore {
public:
    // Opens (or creates) DIR/service.db; empty on success, else the problem.
    QString open(const QString &dir);

    // Counts one launch; returns the device's count on that platform.
    qint64 countLaunch(const QString &deviceId, const QString &platform);
    qint64 launchCount(const QString &deviceId, const QString &platform);

    // The user with this WeChat identity, created (registered now) on first sign-in; profile updated.
    qint64 upsertUser(const QString &unionId, const QString &openId, const QString &nickname, const QString &avatarUrl);
    // The user object the app reads, or nothing for an unknown user.
    std::optional<QJsonObject> user(qint64 userId);

    void finishLogin(const QString &signInId, qint64 userId);
    std::optional<qint64> loginUser(const QString &signInId);

    qint64 addFeedback(const QString &title, const QString &description, const QString &sender, qint64 userId);
    int feedbackCount();

    // The account index given to this user, assigning the next one in turn (of `accounts`) first.
    int webdavIndex(qint64 userId, int accounts);

private:
    QSqlDatabase m_db;
};
