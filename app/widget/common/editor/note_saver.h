#pragma once

#include "model/note_list_wrap.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <exception>

class QWidget;

// Writes the editor's note to the database after each real change. Typing never waits on disk:
// each write is queued at once, and the database thread runs them in the order they were made.
// Every result is still watched: a failed write keeps the text in the note, shows why in a bar
// that stays until a write succeeds, and is repeated on the next change or after a pause.
class NoteSaver : public QObject {
    Q_OBJECT
public:
    static constexpr int kRetryMs = 3000;

    // `hasRow` is false for a note the database does not hold yet (the blank note shown when the
    // diary is empty); its first write stores it. The window of `context` shows the failure bar.
    NoteSaver(NotePtr note, bool hasRow, QWidget *context, QObject *parent = nullptr);
    ~NoteSaver() override;

    NotePtr note() const { return m_note; }
    bool hasRow() const { return m_hasRow; }

    // Writes the whole note; the first write of a note without a row stores it.
    void save();
    // Stores the note if it has no row yet; for changes that other parts already wrote with an
    // update (which found no row).
    void ensureRow();
    // Another part wrote the note already: writes it once more through here, so a failure of
    // that write is seen and repeated like any other.
    void confirm();

    // A change is not known to be on disk yet: a write is queued or the last one failed.
    bool isUnsaved() const { return m_failed || m_pending > 0; }
    bool hasFailed() const { return m_failed; }
    QString failure() const { return m_failure; }

    // True while any saver of the process holds a change that failed to be written.
    static bool anyFailed();
    // The cause of one such failure, in words; empty when none failed.
    static QString firstFailure();
    // Keeps `saver` alive after its page went away until its changes are on disk.
    static void keepUntilSaved(NoteSaver *saver);

signals:
    // Write `sequence` of `note` was queued (before the store tells its change).
    void sent(quint64 sequence, const Note &note);
    // Write `sequence` ended, written or failed (after the store told its change).
    void done(quint64 sequence);
    // A write was started; `inserted` is true for the first write of a note that had no row.
    void saved(bool inserted);
    // The note got its row; the host adds it to its list.
    void created(const NotePtr &note);
    // A write failed; the note keeps the text and the write is repeated.
    void failed(const QString &cause);
    // Every change is on disk again after a failure.
    void recovered();
    // Nothing is queued and nothing failed.
    void settled();

private:
    void write();
    QWidget *barHost();
    void onWritten(quint64 sequence, bool inserted);
    void onFailed(quint64 sequence, std::exception_ptr error);

    NotePtr m_note;
    bool m_hasRow;
    bool m_createdSent;
    QPointer<QWidget> m_context;
    QPointer<QWidget> m_window;
    quint64 m_issued = 0;
    int m_pending = 0;
    bool m_failed = false;
    QString m_failure;
    QTimer m_retry;
};
