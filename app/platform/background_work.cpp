/*
 * Blocks until the global pool is idle; the thread count serves only the log line.
 */
#include "platform/background_work.h"

#include "utils/log.h"

#include <QThreadPool>

void BackgroundWork::finish()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    if (pool->activeThreadCount() > 0)
        qCDebug(lcApp) << "waiting for" << pool->activeThreadCount() << "background jobs";
    pool->waitForDone();
}
