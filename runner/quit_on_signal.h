#pragma once

#include <QObject>

// A session ending (logout, shutdown) or Ctrl+C sends SIGTERM/SIGINT: the app quits through its
// event loop, as from its own menu, so the last note is saved and the diary closed cleanly.
class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject *parent = nullptr);
    ~QuitOnSignal() override;

private:
    class QSocketNotifier *m_notifier = nullptr;
};
