#include "app_main.h"

#include "gui/language.h"

#include "app_proxy/app_path.h"
#include "config/app_config.h"
#include "cloud/restore_recovery.h"
#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "my_app.h"
#include "platform/background_work.h"
#include "platform/diary_lock.h"
#include "platform/platform.h"
#include "utils/app_error.h"
#include "utils/await.h"
#include "utils/log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

namespace {
std::function<void(QMainWindow &, const QString &)> &presenter()
{
    static std::function<void(QMainWindow &, const QString &)> p = [](QMainWindow &window, const QString &text) {
        QMessageBox::critical(&window, QStringLiteral("Tavelle"), text);
    };
    return p;
}

bool askInBox(QMainWindow &window, const QString &question)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tavelle"), question, QMessageBox::NoButton, &window);
    QPushButton *quit = box.addButton(QCoreApplication::translate("AppMain", "退出"), QMessageBox::RejectRole);
    QPushButton *fresh = box.addButton(QCoreApplication::translate("AppMain", "移到一旁并新建日记"), QMessageBox::DestructiveRole);
    box.setDefaultButton(quit);
    box.exec();
    return box.clickedButton() == fresh;
}

std::function<bool(QMainWindow &, const QString &)> &chooser()
{
    static std::function<bool(QMainWindow &, const QString &)> c = askInBox;
    return c;
}

std::function<void(QMainWindow &, const QString &)> &notifier()
{
    static std::function<void(QMainWindow &, const QString &)> n = [](QMainWindow &window, const QString &text) {
        QMessageBox::warning(&window, QStringLiteral("Tavelle"), text);
    };
    return n;
}

// Moves a damaged database and its log files aside under one time stamp; never deletes them.
QString moveAside(const QString &dbPath)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString aside = dbPath + QStringLiteral(".damaged-") + stamp;
    if (!QDir().rename(dbPath, aside))
        throw AppError(QCoreApplication::translate("AppMain", "无法把 %1 移到 %2").arg(dbPath, aside));
    for (const QString suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
        if (QFileInfo::exists(dbPath + suffix))
            QDir().rename(dbPath + suffix, aside + suffix);
    return aside;
}

// Opens the note database. A file that is not a sound database is never changed: it is moved
// aside and a fresh diary made only when the user agrees. False when the user chose to quit.
bool openDatabase(QMainWindow &window, QStringList &notes)
{
    try {
        awaitFuture(AppDB::instance().open());
        return true;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        AppDB::instance().close();
        // A file another process has open (a command-line run) is never moved from under it.
        if (errorFault(error) != Fault::Damaged || !DiaryLock::alone())
            throw;
        const QString path = AppDB::databasePath();
        const QString question = QCoreApplication::translate("AppMain", "日记数据库 %1 已损坏，无法打开：\n%2\n\nTavelle 没有改动它。"
                                                "可以把它移到一旁（保留原文件）并新建一本空的日记，或者退出。")
                                     .arg(path, errorText(error));
        if (!chooser()(window, question))
            return false;
        const QString aside = moveAside(path);
        qCDebug(lcApp).noquote() << QStringLiteral("damaged database moved = ") + aside;
        awaitFuture(AppDB::instance().open());
        notes << QCoreApplication::translate("AppMain", "损坏的日记数据库已移到 %1，并新建了一本空的日记").arg(aside);
        return true;
    }
}

constexpr int kMinimumWidth = 1000;
constexpr int kMinimumHeight = 620;

void checkPictures(QStringList &notes)
{
    const QFileInfo pictures(AppPath::getAssetsDir() + QStringLiteral("image"));
    if (pictures.exists() && (!pictures.isDir() || !pictures.isReadable() || !pictures.isExecutable()))
        notes << QCoreApplication::translate("AppMain", "图片文件夹 %1 无法读取，日记中的图片暂时不会显示；Tavelle 没有改动它")
                     .arg(pictures.absoluteFilePath());
}
} // namespace

void AppMain::setFailurePresenter(std::function<void(QMainWindow &, const QString &)> p) { presenter() = std::move(p); }

void AppMain::setDamageChooser(std::function<bool(QMainWindow &, const QString &)> c) { chooser() = std::move(c); }

void AppMain::setNoticePresenter(std::function<void(QMainWindow &, const QString &)> n) { notifier() = std::move(n); }

int AppMain::start(QMainWindow &window)
{
    QString step;
    QStringList notes;
    // Until the stored choice can be read, what went wrong is said in the system's language.
    Language::install(Language::Choice::System);
    try {
        step = QCoreApplication::translate("AppMain", "准备数据目录");
        const QString home = Platform::instance().documentsDir();
        // Before anything in the folder is opened or written. Command-line runs may share the
        // diary; the first to open it has it alone until it has settled what a killed one left.
        DiaryLock::acquire(home);
        DevaDiru::instance().setHome(home);
        step = QCoreApplication::translate("AppMain", "打开日记数据库");
        if (!openDatabase(window, notes)) {
            DiaryLock::release();
            return 1;
        }
        step = QCoreApplication::translate("AppMain", "完成中断的恢复");
        if (DiaryLock::alone()) {
            if (const QString repaired = RestoreRecovery::finishInterrupted(home); !repaired.isEmpty())
                notes << repaired;
        } else if (RestoreRecovery::readMarker(home)) {
            // Settled only alone: the process that has the diary open may be working in it.
            throw AppError(QCoreApplication::translate("AppMain", "上次被打断的恢复还没有完成，需要独自打开日记才能完成；请先关闭正在使用它的命令行 tavelle"),
                           Fault::InUse);
        }
        DiaryLock::share();
        step = QCoreApplication::translate("AppMain", "打开设置存储");
        awaitFuture(DevaDiru::instance().open());
        notes << DevaDiru::instance().recoveryNotes();
        checkPictures(notes);
        step = QCoreApplication::translate("AppMain", "显示界面");
        try {
            Language::install(Language::fromCode(DevaDiru::instance().getLanguage()));
            AppConfig::reload(); // its shown texts in the language now in force
        } catch (const std::exception &e) {
            qCDebug(lcApp) << "language unreadable, following the system:" << e.what();
            Language::install(Language::Choice::System);
        }
        // Below this the editor would cover the note list.
        window.setMinimumSize(kMinimumWidth, kMinimumHeight);
        window.setCentralWidget(new MyApp(&window));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        const QString cause = errorText(error);
        qCDebug(lcApp).noquote() << QStringLiteral("startup failed = %1: %2").arg(step, cause);
        const Fault fault = errorFault(error);
        const QString words = fault == Fault::None ? cause : faultWords(fault) + QStringLiteral("：") + cause;
        presenter()(window, QCoreApplication::translate("AppMain", "Tavelle 无法启动（%1）：\n%2").arg(step, words));
        BackgroundWork::finish();
        AppDB::instance().close();
        DevaDiru::instance().close();
        DiaryLock::release();
        return 1;
    }
    if (!notes.isEmpty())
        notifier()(window, QCoreApplication::translate("AppMain", "启动时发现并处理了以下问题：\n\n• ") + notes.join(QStringLiteral("\n• ")));
    return 0;
}

bool AppMain::stop(int msecs)
{
    // A backup or restore cut off by the quit ends its pooled step before the diary closes.
    BackgroundWork::finish();
    // The last keystroke's write is queued: wait for it and for the final sync, within bounds.
    const bool done = AppDB::instance().shutdown(msecs);
    DevaDiru::instance().close();
    DiaryLock::release();
    return done;
}
