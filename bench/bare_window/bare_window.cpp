// The start-up rows' baseline: a bare Qt Widgets window of the app's default size, shown the way
// the app shows its own, that writes "first frame shown" to stderr once it has been exposed and painted.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>
#include <cstdio>

namespace {
class FirstFrame : public QObject {
public:
    explicit FirstFrame(QWidget &window) : m_window(window) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && watched == m_window.windowHandle() && m_window.windowHandle()->isExposed()) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, this, [] {
                std::fputs("first frame shown\n", stderr);
                std::fflush(stderr);
            });
        }
        return false;
    }

private:
    QWidget &m_window;
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(1400, 800);
    FirstFrame firstFrame(window);
    app.installEventFilter(&firstFrame);
    window.show();
    return QApplication::exec();
}
