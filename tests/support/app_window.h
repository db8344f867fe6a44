#pragma once

#include <QMainWindow>
#include <memory>

class HomePage;

// The app as the runner starts it: a 1400×800 main window over the installed platform's diary.
class AppWindow {
public:
    ~AppWindow() { stop(); }

    // AppMain::start's answer; the window is shown when it is 0.
    int start();
    // The window goes first (its pages may still queue writes), then the diary closes.
    // Nothing when nothing was started.
    void stop();

    QMainWindow *window() const { return m_window.get(); }
    // The running app's home page; null when the start failed.
    HomePage *home() const;

private:
    std::unique_ptr<QMainWindow> m_window;
};
