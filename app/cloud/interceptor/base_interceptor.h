#pragma once

#include "cloud/chain_control.h"
#include "cloud/interceptor_resp.h"
#include "model/asset_item.h"

#include <QFuture>
#include <QString>
#include <memory>

// One step of a backup or restore chain. process() is called on the GUI thread and completes
// later; file work runs off it (see runOffThread). A step fails its future with an AppError, or
// with ChainCancelled after "取消".
class BaseInterceptor {
public:
    virtual ~BaseInterceptor() = default;
    // The class name, for log lines.
    virtual QString name() const = 0;
    // What the card shows while the step runs.
    virtual QString label() const = 0;
    virtual QFuture<InterceptorResp> process(const AssetItem &item, std::shared_ptr<ChainControl> control) = 0;
};

// Runs `work` on a pool thread; any exception fails the future with a readable AppError (or
// ChainCancelled when the chain was cancelled meanwhile). `work` must not touch widgets.
QFuture<InterceptorResp> runOffThread(std::shared_ptr<ChainControl> control, std::function<void()> work);
