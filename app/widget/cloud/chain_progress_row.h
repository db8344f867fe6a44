#pragma once

#include <QWidget>

class BackupService;
class QLabel;
class QProgressBar;
class QPushButton;

// What a card shows while its backup service runs a job: the step's name, a bar (bytes for the copy,
// zip and unzip, busy otherwise) and "取消". Hidden while nothing runs.
class ChainProgressRow : public QWidget {
    Q_OBJECT
public:
    ChainProgressRow(BackupService *service, QWidget *parent = nullptr);

    QString stepText() const;
    QProgressBar *bar() const { return m_bar; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void showProgress(const QString &step, qint64 done, qint64 total);

    QLabel *m_step;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
};
