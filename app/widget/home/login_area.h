#pragma once

#include <QPointer>
#include <QWidget>

#include "widget/login/login_poll.h"
class QBoxLayout;

// The sign-in part of a navigation panel's account area: the signed-in user's avatar (and, in the
// wide panel, nickname), or the control that starts the WeChat sign-in. Rebuilt whenever the
// signed-in user changes; a pending sign-in poll is a child of the area and stops with it.
class LoginArea : public QWidget {
    Q_OBJECT
public:
    enum class Style { Wide, Narrow };
    LoginArea(Style style, QWidget *parent);

    bool isSignedIn() const { return m_signedIn; }
    LoginPoll *pendingPoll() const { return m_poll; }
    // The "登录" button (wide) or sign-in icon / avatar entry (narrow).
    QWidget *entry() const { return m_entry; }
    QString shownNickname() const;

    static constexpr int kAvatarSize = 40;
    static constexpr int kAvatarRadius = 30;

private:
    void rebuild();
    void startSignIn();
    QWidget *avatar();

    Style m_style;
    QBoxLayout *m_layout;
    QWidget *m_entry = nullptr;
    QPointer<LoginPoll> m_poll;
    bool m_signedIn = false;
};
