/*
 * Keeps one token in the platform's credential store, with the configured service address as the
 * entry's key. The three calls share a shape: without a service they return a finished future at
 * once, otherwise they pass on the store's own. An exception thrown while asking becomes a failed
 * future, so callers handle errors in one place.
 */
#include "user/session_token.h"

#include "config/app_config.h"
#include "platform/credential_store.h"
#include "platform/platform.h"
#include "utils/future_util.h"

namespace {
// Part of each entry's key: with another text, tokens already stored would no longer be found.
const QString kKeyringService = QStringLiteral("Tavelle service session");

// A failed future for a credential store that cannot even be asked.
template<typename T>
QFuture<T> failed(const std::exception &e)
{
    // The promise is finished before this returns, so the future needs no one to keep the promise
    // alive.
    auto promise = startedPromise<T>();
    failPromise(promise, QString::fromUtf8(e.what()));
    return promise->future();
}
} // namespace

QFuture<void> SessionToken::store(const QString &token)
{
    const AppConfig &config = AppConfig::instance();
    if (!config.hasService())
        return QtFuture::makeReadyFuture();
    try {
        return Platform::instance().credentials().write(kKeyringService, config.serviceUrl, token);
    } catch (const std::exception &e) {
        return failed<void>(e);
    }
}

QFuture<QString> SessionToken::load()
{
    const AppConfig &config = AppConfig::instance();
    if (!config.hasService())
        return QtFuture::makeReadyFuture(QString());
    try {
        return Platform::instance().credentials().read(kKeyringService, config.serviceUrl);
    } catch (const std::exception &e) {
        return failed<QString>(e);
    }
}

QFuture<void> SessionToken::forget()
{
    const AppConfig &config = AppConfig::instance();
    if (!config.hasService())
        return QtFuture::makeReadyFuture();
    try {
        return Platform::instance().credentials().remove(kKeyringService, config.serviceUrl);
    } catch (const std::exception &e) {
        return failed<void>(e);
    }
}
