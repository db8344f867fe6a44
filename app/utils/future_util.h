#pragma once

#include "utils/app_error.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <functional>
#include <memory>
#include <type_traits>

// Continues a future on the GUI thread, but only while `context` lives: the watcher is the
// context's child, so a page that went away is never called back. `onError` takes the error's
// text, or the error itself (std::exception_ptr) when it needs its fault.
template<typename T, typename OnValue, typename OnError = std::nullptr_t>
void whenReady(QObject *context, QFuture<T> future, OnValue onValue, OnError onError = nullptr)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcher<T>::finished, watcher, [watcher, onValue, onError]() mutable {
        watcher->deleteLater();
        std::exception_ptr failure;
        try {
            if constexpr (std::is_void_v<T>) {
                watcher->waitForFinished();
                onValue();
            } else {
                onValue(watcher->result());
            }
            return;
        } catch (...) {
            failure = std::current_exception();
        }
        if constexpr (std::is_invocable_v<OnError, std::exception_ptr>) {
            onError(failure);
        } else if constexpr (std::is_constructible_v<bool, OnError> && !std::is_same_v<OnError, std::nullptr_t>) {
            if (onError) // an empty std::function
                onError(errorText(failure));
        } else if constexpr (!std::is_same_v<OnError, std::nullptr_t>) {
            onError(errorText(failure));
        }
    });
    watcher->setFuture(future);
}

// A promise shared by the callbacks of one request, already started.
template<typename T>
std::shared_ptr<QPromise<T>> startedPromise()
{
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    return promise;
}

// Ends a shared promise with an error the user can read.
template<typename T>
void failPromise(const std::shared_ptr<QPromise<T>> &promise, const QString &message)
{
    promise->setException(AppError(message));
    promise->finish();
}
