/*
 * Chooses the clock at each call, so a platform installed later takes effect at once.
 */
#include "platform/clock.h"

#include "platform/platform.h"

#include <QDateTime>

qint64 nowMs()
{
    return Platform::isInstalled() ? Platform::instance().nowMs() : QDateTime::currentMSecsSinceEpoch();
}
