/*
 * Repeats a sign-in check on a timer until one succeeds or the allowed time is over. Each tick
 * first tests the age, then skips if a check is still unanswered, and otherwise sends a new one.
 */
#include "widget/login/login_poll.h"

#include "network/wechat/wechat_api.h"
#include "utils/future_util.h"
#include "utils/log.h"

LoginPoll::LoginPoll(QString checkUrl, int giveUpAfterMs, QObject *parent)
    : QObject(parent), m_checkUrl(std::move(checkUrl)), m_giveUpAfterMs(giveUpAfterMs)
{
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &LoginPoll::tick);
}

void LoginPoll::start()
{
    m_age.start();
    m_timer.start();
}

void LoginPoll::stop() { m_timer.stop(); }

void LoginPoll::tick()
{
    qCDebug(lcNetwork) << "timer";
    // The age is tested only on ticks, so a limit of 2500 ms ends at the third tick, after about
    // 3000 ms.
    if (m_age.elapsed() >= m_giveUpAfterMs) {
        stop();
        emit gaveUp();
        return;
    }
    // A slow service must not collect a pile of unanswered checks.
    if (m_inFlight)
        return;
    m_inFlight = true;
    ++m_checksSent;
    whenReady(this, WechatApi::checkLogin(m_checkUrl),
              [this](const NetWorkResp &r) {
                  m_inFlight = false;
                  // An answer can arrive after stop() or after giving up; the inactive timer marks
                  // it as too late.
                  if (!isActive() || r.code != 200 || r.stateCode != 200)
                      return;
                  stop();
                  qCDebug(lcNetwork).noquote() << "data = " + r.dataText();
                  emit succeeded(r.data);
              },
              [this](const QString &error) {
                  m_inFlight = false;
                  qCDebug(lcNetwork).noquote() << "check failed:" << error;
              });
}
