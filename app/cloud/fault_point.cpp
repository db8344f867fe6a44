#include "cloud/fault_point.h"

#include <QMutex>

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
    std::function<void(const char *)> h;
    {
        QMutexLocker lock(&mutex);
        h = hook();
    }
    if (h)
        h(stage);
}

void FaultPoint::setHook(std::function<void(const char *)> h)
{
    QMutexLocker lock(&mutex);
    hook() = std::move(h);
}
