#pragma once

#include <QJsonObject>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The service's SQLite file: launches per device and platform, users, finished sign-ins, session
// tokens (their hashes), feedback, and which WebDAV account each user got. Every statement is
// prepared with bound values. A call that answers nothing (std::nullopt, false) found SQLite
// failing; the reason was written to standard error, and the caller answers an error.
class ServiceStore {
public:
    // Opens (or creates) DIR/service.db; empty on success, else the problem.
    QString open(const QString &dir);

    // Counts one launch; returns the device's count on that platform.
    std::optional<qint64> countLaunch(const QString &deviceId, const QString &platform);

    // The id of the user with this WeChat identity, created (registered now) on first sign-in;
    // profile updated.
    std::optional<qint64> upsertUser(const QString &unionId, const QString &openId, const QString &nickname,
                                     const QString &avatarUrl);
    // The user object the app reads; an empty object for an unknown user.
    std::optional<QJsonObject> user(qint64 userId);

    bool finishLogin(const QString &signInId, qint64 userId);
    // The user of a finished sign-in, 0 while it is not finished (or its token was collected).
    std::optional<qint64> loginUser(const QString &signInId);
    // Starts a session for the user of a finished sign-in and forgets the sign-in, both at once,
    // so the token goes out exactly once. Answers the token (its hash is what is kept).
    std::optional<QString> startSession(const QString &signInId, qint64 userId);
    // Whether `token` is one of this user's sessions. Unknown users, other users' tokens and
    // no token all answer false alike.
    std::optional<bool> holdsSession(qint64 userId, const QString &token);

    std::optional<qint64> addFeedback(const QString &title, const QString &description, const QString &sender,
                                      qint64 userId);

    // The account index given to this user, assigning the next one in turn (of `accounts`) first.
    std::optional<int> webdavIndex(qint64 userId, int accounts);

private:
    QSqlDatabase m_db;
};
