#pragma once

#include <QFuture>
#include <QString>

class QWidget;

// Shows a manager's outcome on the page of the card that made it.
class UIHandler {
public:
    virtual ~UIHandler() = default;
    virtual void onSuccess() = 0;
    virtual void onFailed(const QString &text) = 0;
    // The widget choosers and dialogs are shown over.
    virtual QWidget *context() const = 0;
    // "恢复会覆盖当前数据，确定恢复？"; true only when confirmed.
    virtual QFuture<bool> confirmRestore() = 0;
};
