#pragma once

#include "cloud/interceptor_resp.h"

#include <QFuture>
#include <functional>

class QObject;

// A restore replaces the diary, so it starts only while no other process (a tavelle command, say)
// has the diary open, and keeps the diary to this process until its chain has ended, however it
// ends. Otherwise it is refused at once, nothing changed, as a failed chain whose reason the page
// shows in its usual failure message. `owner` is the manager that runs the chain.
QFuture<InterceptorResp> restoreAlone(QObject *owner, const std::function<QFuture<InterceptorResp>()> &startChain);
