#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class BackupService;
class ImportService;
class ExportService;
class SyncService;
class QLabel;
class QProgressBar;
class QPushButton;

// What a card shows while its backup service runs a job: the step's name, a bar (bytes for the copy,
// zip and unzip, busy otherwise) and "取消". Hidden while nothing runs.
class ChainProgressRow : public QWidget {
    Q_OBJECT
public:
    ChainProgressRow(BackupService *service, QWidget *parent = nullptr);
    // Follows nothing until told (a card without backups).
    explicit ChainProgressRow(QWidget *parent);
    // Shows the runs of `sync` too ("发送 3 / 10": a sync counts notes and pictures); "取消" stops
    // whichever runs.
    void follow(SyncService *sync);
    // Shows an import's runs ("读取 12 / 40": it counts entries and pictures).
    void follow(ImportService *import);
    // Shows the runs of an export ("导出 120 / 500": notes).
    void follow(ExportService *exporter);

    QString stepText() const;
    QProgressBar *bar() const { return m_bar; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    // `inBytes`: the service measures its steps in bytes (else in items, as a sync counts notes).
    template<typename Service>
    void watch(Service *service, bool inBytes);
    void runningChanged(bool running);
    void showProgress(const QString &step, qint64 done, qint64 total, bool inBytes);

    struct Job {
        std::function<bool()> running;
        std::function<void()> cancel;
    };
    std::vector<Job> m_jobs;

    QLabel *m_step;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
};
