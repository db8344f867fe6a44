#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>

class SyncService;
class QWidget;

// Syncs the diary by itself while the setting "autoSync" is on and a WebDAV account is stored:
// once the window is up, after a pause in the edits made here, and every few minutes. It says
// nothing when a sync works; a failure is shown once, then not again until a sync has worked.
// Owned by the application root for the whole session (the cloud page is built only when shown).
class AutoSync : public QObject {
    Q_OBJECT
public:
    static constexpr int kEditPauseMs = 30 * 1000;
    static constexpr int kPeriodMs = 10 * 60 * 1000;

    // `window`: shows the failures, and the first sync waits for it to be shown.
    AutoSync(SyncService *service, QWidget *window);

    // Shorter intervals for tests.
    void setIntervals(int editPauseMs, int periodMs);
    // Starts a quiet sync when the setting is on, an account is stored and none runs; false otherwise.
    bool syncNow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void begin();
    static bool wanted();

    SyncService *m_service;
    QPointer<QWidget> m_window;
    QTimer m_afterEdits;
    QTimer m_every;
    bool m_started = false;
    bool m_failureShown = false;
    QDateTime m_lastSyncBefore; // when the running sync started
};
