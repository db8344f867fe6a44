#pragma once

#include <QFuture>
#include <QString>

// The signed-in user's session token for the online service (handed out with the finished
// sign-in). It lives in the credential store beside the WebDAV password, under the service's
// address, and never in a box file or a log line. Without a configured service nothing is kept.
class SessionToken {
public:
    static QFuture<void> store(const QString &token);
    // Empty when none is stored.
    static QFuture<QString> load();
    // Signing out: the token leaves the credential store.
    static QFuture<void> forget();
};
