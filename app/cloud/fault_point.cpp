/*
 * Keeps one process-wide hook behind a mutex; hit runs it with the stage name, then ends the
 * process if the environment names that stage.
 */
#include "cloud/fault_point.h"

#include <QByteArray>
#include <QMutex>
#include <unistd.h>

namespace {
QMutex mutex;
std::function<void(const char *)> &hook()
{
    static std::function<void(const char *)> h;
    return h;
}
} // namespace

void FaultPoint::hit(const char *stage)
{
    // Copied under the lock but called outside it, so a hook may itself call setHook or hit
    // without a deadlock.
    std::function<void(const char *)> h;
    {
        QMutexLocker lock(&mutex);
        h = hook();
    }
    if (h)
        h(stage);
    // Read once, at the first hit; later changes to the variable have no effect.
    static const QByteArray exitAt = qgetenv("TAVELLE_FAULT_EXIT");
    if (!exitAt.isEmpty() && exitAt == stage)
        ::_exit(70); // no clean-up of any kind, like SIGKILL
}

void FaultPoint::setHook(std::function<void(const char *)> h)
{
    QMutexLocker lock(&mutex);
    hook() = std::move(h);
}
