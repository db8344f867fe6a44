#pragma once

#include <QDialog>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <functional>
#include <memory>
#include <optional>

// Opens `dialog` window-modal without blocking and returns what it closed with: `result()` when
// it was accepted, no value when it was rejected or went away with its parent. The dialog
// deletes itself when closed.
template<typename T>
QFuture<std::optional<T>> openForResult(QDialog *dialog, std::function<std::optional<T>()> result)
{
    auto promise = std::make_shared<QPromise<std::optional<T>>>();
    promise->start();
    QFuture<std::optional<T>> future = promise->future();
    const auto finish = [promise](std::optional<T> value) {
        if (promise->future().isFinished())
            return;
        promise->addResult(std::move(value));
        promise->finish();
    };
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    QObject::connect(dialog, &QDialog::finished, dialog, [finish, result](int code) {
        finish(code == QDialog::Accepted ? result() : std::nullopt);
    });
    QObject::connect(dialog, &QObject::destroyed, [finish] { finish(std::nullopt); });
    dialog->open();
    return future;
}
