#pragma once

#include <QString>
#include <functional>

class QMainWindow;

// The library's entry: takes the diary, opens local storage, builds the shared state and puts
// the interface into `window`. Returns 0 when the interface is up; otherwise shows the cause to
// the user, logs it and returns the process exit code.
class AppMain {
public:
    static int start(QMainWindow &window);
    // After the event loop: waits at most `msecs` for queued writes to reach the disk, then lets
    // the diary go. False when the writes did not finish in time.
    static bool stop(int msecs = kStopWaitMs);
    static constexpr int kStopWaitMs = 10000;

    // How a failed start is shown; a modal message box unless replaced (tests).
    static void setFailurePresenter(std::function<void(QMainWindow &, const QString &)> presenter);
    // Asks whether a damaged database may be moved aside for a fresh one (true) or the app quits.
    static void setDamageChooser(std::function<bool(QMainWindow &, const QString &)> chooser);
    // Shows what start-up repaired (one dialog, after the window is built).
    static void setNoticePresenter(std::function<void(QMainWindow &, const QString &)> presenter);
};
