#include "utils/log.h"

#include <QMutex>
#include <atomic>
#include <cstdio>

namespace {
std::atomic<bool> g_toStderr{false};
}

void setLogToStderr(bool toStderr) { g_toStderr.store(toStderr); }

void logLine(const QString &line)
{
    static QMutex mutex;
    const QByteArray bytes = line.toUtf8();
    QMutexLocker lock(&mutex);
    FILE *out = g_toStderr.load() ? stderr : stdout;
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
    std::fputc('\n', out);
    std::fflush(out);
}
