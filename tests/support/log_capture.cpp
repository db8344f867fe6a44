/*
 * Gathers Qt log messages into one process-wide, mutex-guarded list while a capture lives. The
 * constructor empties the list, installs the handler and then applies the rules; the destructor
 * clears the rules first and then hands back the previous handler.
 */
#include "support/log_capture.h"

#include <QLoggingCategory>
#include <QMutex>

namespace {
QMutex g_mutex;
QStringList g_lines;
QtMessageHandler g_previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        // The lock ends with this block, before the previous handler runs, so slow output there
        // does not hold up a thread that logs or reads the lines.
        QMutexLocker lock(&g_mutex);
        g_lines << QString::fromUtf8(context.category) + QStringLiteral(": ") + message;
    }
    // Test failures and Qt's own warnings still reach the output.
    if (type != QtDebugMsg && g_previous)
        g_previous(type, context, message);
}
} // namespace

LogCapture::LogCapture(const QString &rules)
{
    {
        QMutexLocker lock(&g_mutex);
        g_lines.clear();
    }
    g_previous = qInstallMessageHandler(collect);
    QLoggingCategory::setFilterRules(rules);
}

LogCapture::~LogCapture()
{
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(g_previous);
    g_previous = nullptr;
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&g_mutex);
    return g_lines;
}

QString LogCapture::text() const
{
    QString all;
    for (const QString &line : lines())
        all += line + QLatin1Char('\n');
    return all;
}
