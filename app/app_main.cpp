#include "app_main.h"

#include "dao/app_db.h"
#include "my_app.h"
#include "platform/platform.h"
#include "utils/app_error.h"
#include "utils/await.h"
#include "utils/log.h"

#include <QMainWindow>
#include <QMessageBox>

int AppMain::start(QMainWindow &window)
{
    QString step;
    try {
        step = QStringLiteral("打开日记数据库");
        awaitFuture(AppDB::instance().open());
        step = QStringLiteral("显示界面");
        window.setCentralWidget(new MyApp(&window));
        return 0;
    } catch (...) {
        const QString cause = errorText(std::current_exception());
        logLine(QStringLiteral("startup failed = %1: %2").arg(step, cause));
        QMessageBox::critical(&window, QStringLiteral("Tavelle"),
                              QStringLiteral("Tavelle 无法启动（%1）：\n%2").arg(step, cause));
        return 1;
    }
}
