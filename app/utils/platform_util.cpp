/*
 * Picks the name at compile time. Android is tested before Linux because Qt defines Q_OS_LINUX
 * there too.
 */
#include "utils/platform_util.h"

#include <QtGlobal>

QString PlatformUtil::getPlatform()
{
#if defined(Q_OS_ANDROID)
    return QStringLiteral("Android");
#elif defined(Q_OS_IOS)
    return QStringLiteral("IOS");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("Linux");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("MacOS");
#elif defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#else
    return QString();
#endif
}
