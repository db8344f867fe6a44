#include "app_main.h"
#include "platform/desktop_platform.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavelle"));
    QApplication::setApplicationVersion(QStringLiteral(TAVELLE_VERSION));

    Platform::install(std::make_unique<DesktopPlatform>());

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tavelle"));
    window.resize(1400, 800);
    if (const int rc = AppMain::start(window); rc != 0)
        return rc;
    window.show();
    const int rc = QApplication::exec();
    // The pages go first, so what they write on the way out (an untouched new note removed) is
    // queued before the database closes.
    delete window.takeCentralWidget();
    AppMain::stop();
    return rc;
}
