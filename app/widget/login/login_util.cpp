/*
 * Runs the sign-in from the dialog to the stored user. doLogin opens the browser with a fresh id
 * and starts a LoginPoll on the same id; when the poll succeeds, finishSignIn stores the user,
 * saves the session token, calls onSignedIn and requests the WebDAV account. Promises are shared
 * with the callbacks, and each handled outcome settles them once.
 */
#include "widget/login/login_util.h"

#include "config/app_config.h"
#include "dao/deva_diru.h"
#include "gui/snake_util.h"
#include "network/config/config_api.h"
#include "network/wechat/wechat_api.h"
#include "platform/platform.h"
#include "provider/user_provider.h"
#include "user/session_token.h"
#include "utils/encrypt_util.h"
#include "utils/future_util.h"
#include "utils/log.h"
#include "widget/login/common_dialog_util.h"
#include "widget/login/login_poll.h"

#include <QCoreApplication>
#include <QPromise>
#include <QUuid>
#include <QWidget>

namespace {
// Adds the single result and finishes the promise. Callers return or end right after it, which
// keeps a promise from being settled twice.
template<typename T>
void settle(const std::shared_ptr<QPromise<T>> &p, T value)
{
    p->addResult(std::move(value));
    p->finish();
}

// The session token a service hands out with the user, empty from a service without tokens.
QString sessionTokenOf(const nlohmann::ordered_json &data)
{
    const auto it = data.is_object() ? data.find("token") : data.end();
    return it != data.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Into the credential store; the sign-in stands even when that fails, but the user hears of it.
void keepSessionToken(QPointer<QWidget> context, const QString &token)
{
    if (token.isEmpty())
        return;
    // The application is the context rather than the widget, so the outcome is still handled if
    // the panel is gone by then; only the message needs the widget.
    whenReady(QCoreApplication::instance(), SessionToken::store(token), [] {}, [context](const QString &cause) {
        qCDebug(lcLogin).noquote() << "session token not saved:" << cause;
        if (context)
            SnakeUtil::show(context, LoginUtil::tr("登录凭据无法存入系统钥匙串: %1").arg(cause));
    });
}

// A check answered "finished": keep the user it names, then fetch the WebDAV account.
void finishSignIn(QPointer<QWidget> context, const nlohmann::ordered_json &body, const std::function<void()> &onSignedIn)
{
    const auto it = body.is_object() ? body.find("data") : body.end();
    if (it == body.end() || it->is_null())
        return; // the service finished without a user: nobody is signed in
    const QString token = sessionTokenOf(*it);
    UserInfo user;
    // UserInfo::from can throw on an answer it does not accept. Nothing has been stored at this
    // point, so leaving here keeps the previous state.
    try {
        user = UserInfo::from(*it);
    } catch (const std::exception &e) {
        qCDebug(lcNetwork) << "user object rejected:" << e.what();
        if (context)
            SnakeUtil::show(context, LoginUtil::tr("登录失败"));
        return;
    }
    // The provider is looked up through the widget, so without it the user cannot be stored and
    // the sign-in is dropped.
    if (!context)
        return;
    try {
        UserProvider::of(context)->setUserInfo(user);
    } catch (const std::exception &e) {
        SnakeUtil::show(context, LoginUtil::tr("登录失败: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    // Runs only after the user was stored, so a rejected user leaves no token behind.
    keepSessionToken(context, token);
    if (onSignedIn)
        onSignedIn();
    // Uses local values only, so it does not depend on the widget still existing after onSignedIn.
    // The returned future is ignored: a missing WebDAV account does not undo the sign-in.
    LoginUtil::loadWebdavInfo(user.userId, token);
}
} // namespace

QFuture<QPointer<LoginPoll>> LoginUtil::doLogin(QWidget *context, std::function<void()> onSignedIn)
{
    // The future finishes once the poll has started, not when the user is signed in; that is what
    // onSignedIn is for. A null pointer means no poll is running: already signed in, no service
    // configured, dialog closed, or the browser did not open.
    auto result = startedPromise<QPointer<LoginPoll>>();
    if (DevaDiru::instance().getUser()) {
        settle(result, QPointer<LoginPoll>());
        return result->future();
    }
    if (!AppConfig::instance().hasService()) {
        SnakeUtil::show(context, AppConfig::noServiceMessage());
        settle(result, QPointer<LoginPoll>());
        return result->future();
    }
    QPointer<QWidget> guard(context);
    whenReady(context, CommonDialogUtil::showLoginDialog(context),
              [guard, result, onSignedIn](const std::optional<QString> &choice) {
                  if (!guard || !choice || choice->isEmpty()) {
                      settle(result, QPointer<LoginPoll>());
                      return;
                  }
                  // This id links the two halves: the login page in the browser and the check
                  // address are both made from it, so the poll asks about exactly this attempt.
                  const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
                  qCDebug(lcNetwork).noquote() << "uuid = " + id;
                  if (!Platform::instance().openUrl(QUrl(WechatApi::getLoginUrl(id)))) {
                      SnakeUtil::show(guard, tr("无法打开浏览器"));
                      settle(result, QPointer<LoginPoll>());
                      return;
                  }
                  // As a child of the widget, the poll is destroyed with it, which also ends the
                  // checks.
                  auto *poll = new LoginPoll(WechatApi::checkUrl(id), AppConfig::instance().loginTimeoutMs, guard);
                  QObject::connect(poll, &LoginPoll::succeeded, poll, [guard, onSignedIn, poll](const nlohmann::ordered_json &body) {
                      finishSignIn(guard, body, onSignedIn);
                      // deleteLater, because this runs while the poll is still emitting its own
                      // signal.
                      poll->deleteLater();
                  });
                  QObject::connect(poll, &LoginPoll::gaveUp, poll, [guard, poll] {
                      if (guard)
                          SnakeUtil::show(guard, tr("登录超时，请重新登录"));
                      poll->deleteLater();
                  });
                  poll->start();
                  settle(result, QPointer<LoginPoll>(poll));
              },
              [result](const QString &) { settle(result, QPointer<LoginPoll>()); });
    return result->future();
}

QFuture<bool> LoginUtil::loadWebdavInfo(qint64 userId, const QString &sessionToken)
{
    auto result = startedPromise<bool>();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("userId"), QString::number(userId));
    QFuture<NetWorkResp> request;
    // getConfig may throw before anything is sent; catching it here turns that into a false result
    // like the other failures.
    try {
        request = ConfigApi::getConfig(query, sessionToken);
    } catch (const std::exception &e) {
        qCDebug(lcNetwork) << "getConfig not sent:" << e.what();
        settle(result, false);
        return result->future();
    }
    whenReady(QCoreApplication::instance(), request,
              [result](const NetWorkResp &r) {
                  const nlohmann::ordered_json data = r.payload();
                  if (r.code != 200 || data.is_null()) {
                      settle(result, false);
                      return;
                  }
                  try {
                      // Thrown inside the try so that a malformed answer and a failing parse or
                      // store share one exit, which logs the cause and settles false.
                      if (!data.is_object())
                          throw std::invalid_argument("\"data\" is not an object");
                      WebDavInfo info = WebDavInfo::from(data);
                      if (info.account.isEmpty())
                          throw std::invalid_argument("empty \"account\"");
                      // The account is an input to the decoding, which is why an empty one is
                      // rejected first. Trimming drops whitespace around the Base64 text.
                      info.password = EncryptUtil::xorBase64Decode(info.password.trimmed(), info.account);
                      info.lastLoginTime = -1;
                      DevaDiru::instance().putWebDav(info);
                  } catch (const std::exception &e) {
                      qCDebug(lcNetwork) << "WebDAV account not stored:" << e.what();
                      settle(result, false);
                      return;
                  }
                  settle(result, true);
              },
              [result](const QString &error) {
                  qCDebug(lcNetwork).noquote() << "getConfig failed:" << error;
                  settle(result, false);
              });
    return result->future();
}
