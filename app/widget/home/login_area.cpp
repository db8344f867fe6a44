/*
 * Shows who is signed in, or a control to sign in, in a wide or a narrow form. The constructor
 * picks the layout direction once; rebuild then empties the layout and fills it from the
 * UserProvider's current user, at the start and on each change the provider signals. A click on
 * the sign-in control starts LoginUtil's login, whose callback rebuilds the area too, and the poll
 * it hands back is kept to tell whether a sign-in is still running.
 */
#include "widget/home/login_area.h"

#include "gui/app_image.h"
#include "gui/icon_tint.h"
#include "gui/theme/theme_colors.h"
#include "provider/user_provider.h"
#include "utils/future_util.h"
#include "utils/log.h"
#include "widget/login/login_poll.h"
#include "widget/login/login_util.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QToolButton>

namespace {
// A rounded mask the size of `w` (radius 30 on a 40-pixel avatar draws a circle).
void roundCorners(QWidget *w, int radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(w->rect()), radius, radius);
    w->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

QString userText(const std::optional<UserInfo> &user)
{
    return user ? QString::fromStdString(user->toJson().dump()) : QStringLiteral("null");
}
} // namespace

LoginArea::LoginArea(Style style, QWidget *parent) : QWidget(parent), m_style(style)
{
    if (style == Style::Wide)
        m_layout = new QHBoxLayout(this);
    else
        m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // rebuild works on m_layout and m_style, so both have to be set before this connection and the
    // first call.
    connect(UserProvider::of(this), &UserProvider::changed, this, &LoginArea::rebuild);
    rebuild();
}

QString LoginArea::shownNickname() const
{
    // Only the wide form with a user creates a label of this name; where none is found the result
    // is an empty string.
    auto *label = findChild<QLabel *>(QStringLiteral("nickname"));
    return label ? label->text() : QString();
}

QWidget *LoginArea::avatar()
{
    const std::optional<UserInfo> user = UserProvider::of(this)->getUserInfo();
    PictureView *view = AppImage::loadImage(user ? user->avatarUrl : QString(), QString(), this);
    view->setObjectName(QStringLiteral("avatar"));
    view->setFixedSize(kAvatarSize, kAvatarSize);
    // The mask is cut from the widget's present size and does not follow later changes, so the
    // fixed size must be set first.
    roundCorners(view, kAvatarRadius);
    return view;
}

void LoginArea::rebuild()
{
    // Deleting a layout item does not delete its widget, so each widget is released separately,
    // and spacers have none. deleteLater waits for the event loop, so a rebuild reached from a
    // widget's own signal does not destroy it in mid-call. Each branch below sets m_entry anew, as
    // the old one is on its way out.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    const std::optional<UserInfo> user = UserProvider::of(this)->getUserInfo();
    m_signedIn = user.has_value();

    if (m_style == Style::Wide) {
        qCDebug(lcLogin).noquote() << "buildLoginButton userInfo = " + userText(user);
        if (user) {
            m_entry = avatar();
            m_layout->addWidget(m_entry);
            m_layout->addSpacing(10);
            auto *name = new QLabel(user->nickname, this);
            name->setObjectName(QStringLiteral("nickname"));
            // Caps a long nickname so that it cannot crowd out the account entries beside it.
            name->setMaximumWidth(110);
            m_layout->addWidget(name);
        } else {
            auto *button = new QPushButton(QIcon(QStringLiteral(":/assets/images/ic_enter.svg")), tr("登录"), this);
            button->setObjectName(QStringLiteral("loginButton"));
            button->setCursor(Qt::PointingHandCursor);
            button->setIconSize(QSize(16, 16));
            Theme::follow(button, [button] {
                // The radius of 17 is half the fixed height of 34, which gives round ends; change
                // the two together.
                button->setStyleSheet(Theme::css(QStringLiteral("QPushButton { background: @accent; color: @onPrimary; border: none;"
                                                                " border-radius: 17px; padding: 8px 18px; font-size: 14px; }")));
            });
            button->setFixedHeight(34);
            connect(button, &QPushButton::clicked, this, &LoginArea::startSignIn);
            m_entry = button;
            m_layout->addWidget(button);
        }
        return;
    }

    qCDebug(lcLogin).noquote() << "userInfo = " + userText(user);
    if (user) {
        m_entry = avatar(); // a display only: tapping does nothing
    } else {
        auto *icon = new QToolButton(this);
        icon->setObjectName(QStringLiteral("signInIcon"));
        Theme::follow(icon, [icon] {
            icon->setIcon(IconTint::icon(QStringLiteral("assets/images/ic_sign_in.svg"), QSize(26, 26),
                                         Theme::color(Theme::Role::IconMuted)));
        });
        icon->setIconSize(QSize(26, 26));
        icon->setFixedSize(50, 50);
        icon->setAutoRaise(true);
        icon->setCursor(Qt::PointingHandCursor);
        icon->setToolTip(tr("登录"));
        connect(icon, &QToolButton::clicked, this, &LoginArea::startSignIn);
        m_entry = icon;
    }
    m_layout->addWidget(m_entry, 0, Qt::AlignHCenter);
}

void LoginArea::startSignIn()
{
    if (m_poll && m_poll->isActive())
        return; // one sign-in at a time
    // The poll arrives through a future and is stored for the check above; once it is gone or
    // inactive, a click can start a new sign-in.
    whenReady(this, LoginUtil::doLogin(this, [this] { rebuild(); }),
              [this](const QPointer<LoginPoll> &poll) { m_poll = poll; });
}
