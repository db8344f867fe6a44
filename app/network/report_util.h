#pragma once

#include <QFuture>
#include <QString>

// The anonymous launch report sent to the service at start, and the user's switch for it.
class ReportUtil {
public:
    // Starts the launch report and does not wait for it. Sends nothing when no service is
    // configured or the user turned "发送匿名启动统计" off; the returned future (for tests) then
    // completes with false.
    static QFuture<bool> reportLaunch(const QString &deviceId);

    // The user's choice on the settings page, kept in the settings store; on unless turned off.
    static bool isLaunchReportEnabled();
    static void setLaunchReportEnabled(bool enabled);
};
