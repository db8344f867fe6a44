#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QPointer>
#include <QString>
#include <functional>

class LoginPoll;
class QWidget;

// The WeChat sign-in: the choice dialog, WeChat's page in the browser, and the poll of the
// service until the sign-in has finished; then the user and the WebDAV account the service holds.
class LoginUtil {
    Q_DECLARE_TR_FUNCTIONS(LoginUtil)

public:
    // Completes with the running poll (a child of `context`, so it stops when the context goes
    // away), or null when nothing was started: a user is stored, the dialog was closed, no service
    // is configured (said in the message bar) or the browser could not be opened.
    static QFuture<QPointer<LoginPoll>> doLogin(QWidget *context, std::function<void()> onSignedIn);

    // Asks the service for the user's WebDAV account, showing the user's session token, and stores
    // it (password descrambled, into the credential store). Completes with whether a record was stored.
    static QFuture<bool> loadWebdavInfo(qint64 userId, const QString &sessionToken);
};
