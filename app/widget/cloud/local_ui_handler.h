#pragma once

#include "cloud/ui_handler.h"

#include <QPointer>
#include <QWidget>

// Reports on the cloud page: message bars for 4 seconds, the restore confirmation dialog.
class LocalUIHandler : public UIHandler {
public:
    explicit LocalUIHandler(QWidget *context) : m_context(context) {}
    void onSuccess() override;
    void onFailed(const QString &text) override;
    QWidget *context() const override { return m_context; }
    QFuture<bool> confirmRestore() override;

private:
    QPointer<QWidget> m_context;
};
