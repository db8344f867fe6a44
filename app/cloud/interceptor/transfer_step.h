#pragma once

#include "app_proxy/api/cloud_api.h"
#include "cloud/chain_control.h"
#include "cloud/interceptor_resp.h"

#include <QFuture>
#include <functional>
#include <memory>

// Runs one network transfer of a chain step on the GUI thread: reports its bytes to the chain,
// turns "取消" into CloudApi::cancel() and a ChainCancelled failure, and calls `onOutcome` with
// true or false before the step completes (for the step's log line).
QFuture<InterceptorResp> runTransfer(const std::shared_ptr<CloudApi> &api, const std::shared_ptr<ChainControl> &control,
                                     const std::function<QFuture<void>(TransferProgress)> &start,
                                     const std::function<void(bool ok)> &onOutcome = {});
