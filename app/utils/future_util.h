#pragma once

#include "utils/app_error.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <functional>

// Continues a future on the GUI thread, but only while `context` lives: the watcher is the
// context's child, so a page that went away is never called back.
template<typename T, typename OnValue>
void whenReady(QObject *context, QFuture<T> future, OnValue onValue,
               std::function<void(const QString &)> onError = {})
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcher<T>::finished, watcher, [watcher, onValue, onError]() mutable {
        watcher->deleteLater();
        QString failure;
        try {
            if constexpr (std::is_void_v<T>) {
                watcher->waitForFinished();
                onValue();
            } else {
                onValue(watcher->result());
            }
            return;
        } catch (...) {
            failure = errorText(std::current_exception());
        }
        if (onError)
            onError(failure);
    });
    watcher->setFuture(future);
}
