/*
 * Shows the progress of one or more services in a single row. watch() registers a service as a
 * Job, a pair of functions to ask whether it runs and to cancel it, and connects its two signals.
 * runningChanged() decides visibility from all jobs together, and showProgress() turns a step into
 * text and a bar position. The cancel button's enabled state doubles as the flag for a cancel in
 * progress.
 */
#include "widget/cloud/chain_progress_row.h"

#include "cloud/backup_service.h"
#include "exchange/import/import_service.h"
#include "exchange/export/export_service.h"
#include "gui/theme/theme_colors.h"
#include "sync/sync_service.h"
#include "widget/category/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ChainProgressRow::ChainProgressRow(BackupService *service, QWidget *parent) : ChainProgressRow(parent)
{
    // Backup steps are measured in bytes, so amounts are shown as data sizes; the follow()
    // overloads pass false and show plain counts.
    watch(service, true);
}

ChainProgressRow::ChainProgressRow(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // A long step text ("压缩 12.3 MB / 45.6 MB") is cut, never widens the card.
    m_step = new ElidedLabel(QString(), this);
    QFont font = m_step->font();
    font.setPixelSize(12);
    m_step->setFont(font);
    column->addWidget(m_step);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(6);
    row->addWidget(m_bar, 1);
    m_cancel = new QPushButton(tr("取消"), this);
    m_cancel->setFlat(true);
    m_cancel->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_cancel);
    Theme::follow(this, [this] {
        QPalette pal = m_step->palette();
        pal.setColor(QPalette::WindowText, Theme::color(Theme::Role::TextHint));
        m_step->setPalette(pal);
        m_bar->setStyleSheet(Theme::css(QStringLiteral("QProgressBar { background: @primarySoft; border: none; border-radius: 3px; }"
                                                       "QProgressBar::chunk { background: @primary; border-radius: 3px; }")));
        m_cancel->setStyleSheet(Theme::css(QStringLiteral("QPushButton { color: @primaryText; border: none; padding: 2px 6px; }"
                                                          "QPushButton:disabled { color: @textDisabled; }")));
    });
    column->addLayout(row);

    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // Disabling the button also makes showProgress() ignore later steps, so this has to happen
        // before the text is set and the jobs are cancelled.
        m_cancel->setEnabled(false);
        m_step->setText(tr("正在取消…"));
        for (const Job &job : m_jobs)
            if (job.running())
                job.cancel();
    });
    setVisible(false);
}

void ChainProgressRow::follow(SyncService *sync) { watch(sync, false); }

void ChainProgressRow::follow(ImportService *import) { watch(import, false); }
void ChainProgressRow::follow(ExportService *exporter) { watch(exporter, false); }

// A template because the services share the signals and methods used here, not a base class. It is
// defined in this file, so it can be instantiated only here, which the constructor and follow()
// do.
template<typename Service>
void ChainProgressRow::watch(Service *service, bool inBytes)
{
    // The jobs outlive this call and may outlive the service; the guarded pointer makes a deleted
    // service count as not running.
    const QPointer<Service> guarded(service);
    m_jobs.push_back({[guarded] { return guarded && guarded->isRunning(); },
                      [guarded] {
                          if (guarded)
                              guarded->cancel();
                      }});
    connect(service, &Service::progressChanged, this, [this, inBytes](const QString &step, qint64 done, qint64 total) {
        showProgress(step, done, total, inBytes);
    });
    connect(service, &Service::runningChanged, this, &ChainProgressRow::runningChanged);
    // Picks up a run that began before the row was connected.
    runningChanged(service->isRunning());
}

// `running` is the state of the service that sent the signal. Visibility asks every job instead,
// so one service stopping does not hide the row while another still runs.
void ChainProgressRow::runningChanged(bool running)
{
    bool any = false;
    for (const Job &job : m_jobs)
        any = any || job.running();
    setVisible(any);
    // Ends the cancelling state. It must come before showProgress(), which returns early while the
    // button is disabled.
    m_cancel->setEnabled(true);
    // A new run starts with an empty step and a busy bar, which replaces what the previous run
    // left.
    if (running)
        showProgress(QString(), 0, 0, false);
}

QString ChainProgressRow::stepText() const { return m_step->text(); }

void ChainProgressRow::showProgress(const QString &step, qint64 done, qint64 total, bool inBytes)
{
    if (!m_cancel->isEnabled())
        return; // "正在取消…" stays until the chain stops
    if (total > 0) {
        const QLocale locale;
        const auto amount = [&](qint64 n) { return inBytes ? locale.formattedDataSize(n) : QString::number(n); };
        m_step->setText(QStringLiteral("%1 %2 / %3").arg(step, amount(done), amount(total)));
        m_bar->setRange(0, 1000);
        // Scaled to 0..1000 because the bar takes int values while the counts are 64-bit: 12 of 40
        // gives 300.
        m_bar->setValue(int(done * 1000 / total));
    } else {
        m_step->setText(step);
        // An empty range makes QProgressBar show its busy animation. It also covers a total of 0,
        // which could not be divided by.
        m_bar->setRange(0, 0);
    }
}
