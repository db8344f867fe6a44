#include "widget/common/editor/note_saver.h"

#include "dao/app_db.h"
#include "dao/note_dao.h"
#include "gui/snake_util.h"
#include "utils/app_error.h"
#include "utils/log.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QSet>
#include <QWidget>

namespace {
QSet<const NoteSaver *> &failedSavers()
{
    static QSet<const NoteSaver *> set;
    return set;
}

// Parent of savers whose page went away while a change was not yet on disk.
QObject *keeper()
{
    static QPointer<QObject> holder;
    if (!holder) {
        holder = new QObject(QCoreApplication::instance());
        holder->setObjectName(QStringLiteral("unsavedNotes"));
    }
    return holder;
}

QString failureText(const QString &cause) { return NoteSaver::tr("保存失败: %1").arg(cause); }
} // namespace

NoteSaver::NoteSaver(NotePtr note, bool hasRow, QWidget *context, QObject *parent)
    : QObject(parent), m_note(std::move(note)), m_hasRow(hasRow), m_createdSent(hasRow), m_context(context)
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (m_failed && m_pending == 0)
            write();
    });
}

NoteSaver::~NoteSaver() { failedSavers().remove(this); }

QWidget *NoteSaver::barHost()
{
    // The page may be gone while its change is still retried; its window still shows the bar.
    if (m_context && m_context->window())
        m_window = m_context->window();
    return m_window;
}

bool NoteSaver::anyFailed() { return !failedSavers().isEmpty(); }

QString NoteSaver::firstFailure()
{
    const auto &set = failedSavers();
    return set.isEmpty() ? QString() : (*set.cbegin())->failure();
}

void NoteSaver::keepUntilSaved(NoteSaver *saver)
{
    if (!saver->isUnsaved())
        return;
    saver->barHost();
    saver->setParent(keeper());
    connect(saver, &NoteSaver::settled, saver, &QObject::deleteLater);
}

void NoteSaver::save()
{
    const bool first = !m_createdSent;
    write();
    emit saved(first);
    if (first) {
        m_createdSent = true;
        // The list shows the note at once; if its row cannot be written yet, the bar says so
        // and the write is repeated until it is.
        emit created(m_note);
    }
}

void NoteSaver::ensureRow()
{
    if (!m_createdSent)
        save();
}

void NoteSaver::confirm()
{
    if (!m_createdSent)
        return save();
    write();
}

void NoteSaver::write()
{
    const quint64 sequence = ++m_issued;
    ++m_pending;
    m_retry.stop();
    QFuture<bool> future;
    emit sent(sequence, *m_note);
    try {
        future = AppDB::instance().noteDao().save(*m_note);
    } catch (...) {
        // No database at all (it was closed under us): keep the text and say so.
        onFailed(sequence, std::current_exception());
        return;
    }
    auto *watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher, sequence] {
        watcher->deleteLater();
        try {
            onWritten(sequence, watcher->result());
        } catch (...) {
            onFailed(sequence, std::current_exception());
        }
    });
    watcher->setFuture(future);
}

void NoteSaver::onWritten(quint64 sequence, bool inserted)
{
    --m_pending;
    emit done(sequence);
    if (inserted)
        m_hasRow = true;
    // Each write holds the whole note, so the newest one succeeding means nothing is missing.
    if (sequence == m_issued && m_failed) {
        m_failed = false;
        m_failure.clear();
        failedSavers().remove(this);
        qCDebug(lcEditor).noquote() << QStringLiteral("save recovered = %1").arg(m_note->id);
        if (QWidget *host = barHost(); host && !anyFailed())
            SnakeUtil::clearSticky(host);
        emit recovered();
    }
    if (!isUnsaved())
        emit settled();
}

void NoteSaver::onFailed(quint64 sequence, std::exception_ptr error)
{
    --m_pending;
    emit done(sequence);
    if (sequence != m_issued)
        return; // a newer write is on its way and holds this change too
    const QString cause = userCause(error);
    // The id and the cause only: never the note's text.
    qCDebug(lcEditor).noquote() << QStringLiteral("save failed = %1: %2").arg(m_note->id).arg(errorText(error));
    const bool changed = !m_failed || cause != m_failure;
    m_failed = true;
    m_failure = cause;
    failedSavers().insert(this);
    if (QWidget *host = barHost())
        SnakeUtil::showSticky(host, failureText(cause));
    if (changed)
        emit failed(cause);
    if (m_pending == 0)
        m_retry.start(kRetryMs);
}
