#include "provider/user_provider.h"

#include "dao/deva_diru.h"
#include "provider/app_providers.h"
#include "user/session_token.h"
#include "utils/future_util.h"
#include "utils/log.h"

#include <QCoreApplication>

UserProvider *UserProvider::of(QWidget *widget) { return &AppProviders::of(widget)->user(); }

std::optional<UserInfo> UserProvider::getUserInfo()
{
    if (!m_user)
        m_user = DevaDiru::instance().getUser();
    return m_user;
}

void UserProvider::setUserInfo(const UserInfo &info)
{
    DevaDiru::instance().putUser(info); // throws before anything changes when the write fails
    m_user = info;
    emit changed();
}

void UserProvider::clearUserInfo()
{
    DevaDiru::instance().putUser(std::nullopt);
    m_user.reset();
    // The service session goes with the user; the stored WebDAV account stays.
    whenReady(QCoreApplication::instance(), SessionToken::forget(), [] {}, [](const QString &cause) {
        qCDebug(lcLogin).noquote() << "session token not removed:" << cause;
    });
    emit changed();
}
