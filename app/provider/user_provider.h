#pragma once

#include "user/user_info.h"

#include <QObject>
#include <optional>

class QWidget;

// The signed-in user, mirrored from the settings store; panels listen to changed().
class UserProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static UserProvider *of(QWidget *widget);

    // Reads the store while nothing is held; does not notify.
    std::optional<UserInfo> getUserInfo();
    void setUserInfo(const UserInfo &info);
    // Also removes the user's service session token from the credential store.
    void clearUserInfo();

signals:
    void changed();

private:
    std::optional<UserInfo> m_user;
};
