#pragma once

#include "exchange/import/import_format.h"
#include "exchange/import/import_writer.h"

#include <QFuture>
#include <QObject>
#include <memory>
#include <optional>

struct ImportResult {
    ImportFormat format = ImportFormat::Markdown;
    ImportCounts counts;
};

// Brings another diary's entries in, for the cloud page and the command line alike: unpacks the
// source (an archive with the restore's guards), reads it with the format's reader, copies its
// pictures aside, writes every new entry in one transaction through the note repository (so open
// lists follow) and only then moves the pictures into the picture folder. Bad input changes
// nothing; one import at a time per service.
class ImportService : public QObject {
    Q_OBJECT
public:
    explicit ImportService(QObject *parent = nullptr);
    ~ImportService() override;

    // `path`: a file or folder; the format is found from the content when not given.
    QFuture<ImportResult> importFrom(const QString &path, std::optional<ImportFormat> format = std::nullopt);

    bool isRunning() const { return m_running; }
    // Stops the running import at its next check; nothing is written then.
    void cancel();
    bool lastRunCancelled() const { return m_lastCancelled; }

    struct State;

signals:
    void runningChanged(bool running);
    // Sampled while an import runs; total <= 0 means no measure.
    void progressChanged(const QString &step, qint64 done, qint64 total);

private:
    std::shared_ptr<State> m_state;
    bool m_running = false;
    bool m_lastCancelled = false;
};
