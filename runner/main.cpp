#include "app_main.h"
#include "command_line.h"
#include "first_frame.h"
#include "gui/language.h"
#include "gui/desktop_platform.h"
#include "quit_on_signal.h"
#include "single_instance.h"
#include "utils/log.h"
#include "window_geometry.h"

#include "widget/theme.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFontMetrics>
#include <QtConcurrent/QtConcurrentRun>
#include <QIcon>
#include <QMainWindow>
#include <QMessageBox>
#include <cstdio>

namespace {
void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

QStringList rawArguments(int argc, char *argv[])
{
    QStringList out;
    for (int i = 1; i < argc; ++i)
        out << QString::fromLocal8Bit(argv[i]);
    return out;
}

// A minimised or hidden window comes back where it was and takes the focus.
void bringToFront(QMainWindow &window)
{
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
    qCDebug(lcApp).noquote() << QStringLiteral("window brought to the front for a second start");
}
// What the first frame would otherwise wait on, started beside the diary's opening on the pool:
// the session bus, which the accessibility bridge connects to when the first widget is named
// (launching a bus where there is none takes tens of milliseconds), and the font database with
// the lookup of the families that show Chinese text.
QList<QFuture<void>> warmUp()
{
    Theme::apply(); // the family substitutions are in place before any lookup
    return {QtConcurrent::run([] { QDBusConnection::sessionBus(); }), QtConcurrent::run([] {
                QFont font(QStringLiteral("MiSans"));
                font.setPixelSize(14);
                QFontMetrics(font).horizontalAdvance(QStringLiteral("全部日记 Tavelle"));
            })};
}
} // namespace

int main(int argc, char *argv[])
{
    // Answered before any display is needed.
    const CommandLine command = CommandLine::parse(rawArguments(argc, argv));
    switch (command.action) {
    case CommandLine::Action::Help:
        print(stdout, CommandLine::usage());
        return 0;
    case CommandLine::Action::Version:
        print(stdout, CommandLine::versionLine());
        return 0;
    case CommandLine::Action::Error:
        print(stderr, QStringLiteral("daylume_pc: %1 (see --help)\n").arg(command.error));
        return 2;
    case CommandLine::Action::Run:
        break;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavelle"));
    QApplication::setApplicationVersion(QStringLiteral(TAVELLE_VERSION));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavelle"));
    // Matches the installed desktop entry, so docks and window lists group the window with it.
    QGuiApplication::setDesktopFileName(QStringLiteral(TAVELLE_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/images/ic_logo.png")));

    // What fails before the diary's settings are read is said in the system's language.
    Language::install(Language::Choice::System);
    auto platform = std::make_unique<DesktopPlatform>(command.home);
    const QString home = platform->documentsDir();
    Platform::install(std::move(platform));

    SingleInstance instance(home);
    switch (instance.claim()) {
    case SingleInstance::Role::Secondary:
        qCDebug(lcApp).noquote() << QStringLiteral("already open: brought the running window to the front");
        return 0;
    case SingleInstance::Role::Failed:
        qCDebug(lcApp).noquote() << QStringLiteral("single instance failed = ") + instance.errorText();
        QMessageBox::critical(nullptr, QStringLiteral("Tavelle"),
                              QCoreApplication::translate("AppMain", "Tavelle 无法启动：\n%1").arg(instance.errorText()));
        return 1;
    case SingleInstance::Role::Primary:
        break;
    }

    const QList<QFuture<void>> warming = warmUp();
    QuitOnSignal quitOnSignal;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tavelle"));
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, [&window] { bringToFront(window); });
    WindowGeometry::applyDefault(window);
    if (const int rc = AppMain::start(window); rc != 0)
        return rc;
    // After start-up set the minimum size, so a saved size below it is raised to it.
    WindowGeometry::restore(window);
    auto *firstFrame = new FirstFrameLog(window);
    // The icon theme is searched through its folders: not before the first frame, and queued behind
    // what that frame already asked for. Until then the built-in logo.
    QObject::connect(
        firstFrame, &FirstFrameLog::shown, &window,
        [] {
            const QIcon themed = QIcon::fromTheme(QStringLiteral(TAVELLE_APP_ID));
            if (!themed.isNull() && !themed.availableSizes().isEmpty())
                QApplication::setWindowIcon(themed);
        },
        Qt::QueuedConnection);
    window.show();
    const int rc = QApplication::exec();
    WindowGeometry::save(window);
    // The pages go first, so what they write on the way out (an untouched new note removed) is
    // queued before the database closes.
    delete window.takeCentralWidget();
    AppMain::stop();
    return rc;
}
