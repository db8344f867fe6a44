#include "platform/background_work.h"

#include "utils/log.h"

#include <QThreadPool>
#include <openssl/crypto.h>

namespace {
// libzip draws its temporary file names from OpenSSL on pooled threads, which gives each such
// thread OpenSSL state that its thread-exit handler frees. Qt's threads are detached: a pool
// thread can still be running that handler after waitForDone() has returned, while the exit
// handlers of the process free OpenSSL underneath it. The process is ending anyway, so OpenSSL is
// told at load time, before anything else starts it, not to tear itself down at exit.
void keepOpenSslUntilExit() { OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr); }
} // namespace
Q_CONSTRUCTOR_FUNCTION(keepOpenSslUntilExit)

void BackgroundWork::finish()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    if (pool->activeThreadCount() > 0)
        qCDebug(lcApp) << "waiting for" << pool->activeThreadCount() << "background jobs";
    pool->waitForDone();
}
