#include "app_main.h"

#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "my_app.h"
#include "platform/platform.h"
#include "utils/app_error.h"
#include "utils/await.h"
#include "utils/log.h"

#include <QMainWindow>
#include <QMessageBox>

namespace {
std::function<void(QMainWindow &, const QString &)> &presenter()
{
    static std::function<void(QMainWindow &, const QString &)> p = [](QMainWindow &window, const QString &text) {
        QMessageBox::critical(&window, QStringLiteral("Tavelle"), text);
    };
    return p;
}
} // namespace

void AppMain::setFailurePresenter(std::function<void(QMainWindow &, const QString &)> p) { presenter() = std::move(p); }

int AppMain::start(QMainWindow &window)
{
    QString step;
    try {
        step = QStringLiteral("准备数据目录");
        DevaDiru::instance().setHome(Platform::instance().documentsDir());
        step = QStringLiteral("打开日记数据库");
        awaitFuture(AppDB::instance().open());
        step = QStringLiteral("打开设置存储");
        awaitFuture(DevaDiru::instance().open());
        step = QStringLiteral("显示界面");
        window.setCentralWidget(new MyApp(&window));
        return 0;
    } catch (...) {
        const QString cause = errorText(std::current_exception());
        logLine(QStringLiteral("startup failed = %1: %2").arg(step, cause));
        presenter()(window, QStringLiteral("Tavelle 无法启动（%1）：\n%2").arg(step, cause));
        return 1;
    }
}
