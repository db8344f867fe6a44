#pragma once

#include <QString>
#include <functional>

class QMainWindow;

// The library's entry: opens local storage, builds the shared state and puts the interface into
// `window`. Returns 0 when the interface is up; otherwise shows the cause to the user, logs it
// and returns the process exit code.
class AppMain {
public:
    static int start(QMainWindow &window);
    // How a failed start is shown; a modal message box unless replaced (tests).
    static void setFailurePresenter(std::function<void(QMainWindow &, const QString &)> presenter);
};
