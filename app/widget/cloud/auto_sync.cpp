/*
 * Decides when a sync starts without a click. Three triggers lead to syncNow(): the first show of
 * the window through begin(), a repeating timer, and a single-shot timer that edits push back.
 * syncNow() asks the service and wanted() before it starts anything, and the outcome comes back
 * through whenSynced(). m_failureShown limits the messages and is cleared by a sync that worked,
 * whoever started it.
 */
#include "widget/cloud/auto_sync.h"

#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "dao/note_changes.h"
#include "gui/snake_util.h"
#include "sync/sync_service.h"
#include "utils/future_util.h"
#include "utils/log.h"
#include "widget/cloud/sync_outcome.h"

#include <QEvent>
#include <QWidget>

AutoSync::AutoSync(SyncService *service, QWidget *window) : QObject(window), m_service(service), m_window(window)
{
    // Single shot, and restarted by every edit: with a 30 s pause, edits at 0 s and 20 s give one
    // sync at 50 s.
    m_afterEdits.setSingleShot(true);
    m_afterEdits.setInterval(kEditPauseMs);
    m_every.setInterval(kPeriodMs);
    connect(&m_afterEdits, &QTimer::timeout, this, [this] {
        // An edit during a run waits for the next pause after it.
        if (m_service->isRunning())
            m_afterEdits.start();
        else
            syncNow();
    });
    connect(&m_every, &QTimer::timeout, this, &AutoSync::syncNow);
    connect(&AppDB::instance().noteChanges(), &NoteChanges::editedHere, this, [this] { m_afterEdits.start(); });
    // A sync started from the card that worked counts too: its end moved the time of the last sync.
    connect(m_service, &SyncService::runningChanged, this, [this](bool running) {
        // The time read at the start is compared with the one read at the end. A later time means
        // the run succeeded, so the next failure may be shown again; an unchanged time leaves
        // m_failureShown alone.
        whenLastSync(this, [this, running](const QDateTime &when) {
            if (running)
                m_lastSyncBefore = when;
            else if (when.isValid() && (!m_lastSyncBefore.isValid() || when > m_lastSyncBefore))
                m_failureShown = false;
        });
    });
    window->installEventFilter(this);
    // A window that is already visible sends no Show event now, so the start is queued here
    // instead.
    if (window->isVisible())
        QTimer::singleShot(0, this, &AutoSync::begin);
}

void AutoSync::setIntervals(int editPauseMs, int periodMs)
{
    m_afterEdits.setInterval(editPauseMs);
    m_every.setInterval(periodMs);
    if (m_every.isActive())
        m_every.start();
}

bool AutoSync::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Show)
        QTimer::singleShot(0, this, &AutoSync::begin); // the window comes up before the network is asked
    // False passes the event on to the window.
    return false;
}

void AutoSync::begin()
{
    // The window sends Show again whenever it reappears; the first one counts.
    if (m_started)
        return;
    m_started = true;
    m_every.start();
    syncNow();
}

bool AutoSync::wanted()
{
    try {
        DevaDiru &store = DevaDiru::instance();
        // A setting that was never stored counts as off.
        return store.isOpen() && store.setting(SettingsSchema::Key::AutoSync).toBool().value_or(false)
               && store.getWebDav().has_value();
    } catch (const std::exception &e) {
        qCWarning(lcWebDav) << "automatic sync not started:" << e.what();
        return false;
    }
}

bool AutoSync::syncNow()
{
    if (m_service->isRunning() || !wanted())
        return false;
    qCDebug(lcWebDav) << "automatic sync";
    whenSynced(this, m_service->syncStored(), nullptr, [this](const SyncOutcome &outcome) {
        if (outcome.kind == SyncOutcome::Kind::Done)
            m_failureShown = false;
        // Refused because the card's started first: nothing went wrong.
        if (outcome.kind != SyncOutcome::Kind::Failed || m_service->isRunning() || m_failureShown || !m_window)
            return;
        m_failureShown = true;
        SnakeUtil::show(m_window, outcome.message());
    });
    return true;
}
