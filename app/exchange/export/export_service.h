#pragma once

#include "exchange/export/export_request.h"

#include <QFuture>
#include <QObject>
#include <memory>

class ChainControl;
class QTimer;

// What an export wrote.
struct ExportResult {
    qint64 notes = 0;
    QString path;
};

// Exports the diary's notes, for the cloud page and the command line alike: reads the notes
// through the note store, writes them on a pool thread beside the target and moves the whole
// result into place only when it is complete, so a failed or cancelled export leaves nothing.
// One export at a time per service; it asks nothing (the caller chose the target).
class ExportService : public QObject
{
    Q_OBJECT
public:
    explicit ExportService(QObject *parent = nullptr);
    ~ExportService() override;

    // Fails with the reason in words: no writer for the format, an unknown category, `from`
    // after `to`, a missing parent folder, a Markdown target that is a file or a folder with
    // something in it, a disk that refuses the writes.
    QFuture<ExportResult> exportNotes(const ExportRequest &request);

    bool isRunning() const;
    void cancel();
    bool lastRunCancelled() const { return m_lastCancelled; }

    // "<dir>/Tavelle-yyyy-MM-dd-HHmm" + the format's ending, with "-2", "-3"… when taken.
    static QString freeTarget(const QString &dir, ExportFormat format, qint64 nowMs);

signals:
    void runningChanged(bool running);
    // "导出" and the notes written of all (a PDF counts each note twice: laid out, then drawn);
    // sampled a few times a second while an export runs.
    void progressChanged(const QString &step, qint64 done, qint64 total);

private:
    void finished(bool cancelled);

    std::shared_ptr<ChainControl> m_control;
    QTimer *m_sampler;
    bool m_lastCancelled = false;
};
