/*
 * Connects the WebDAV card's controls to the stored account, the backup service and the sync
 * service. The account record in DevaDiru is the source: logging in, signing out and each backup
 * or restore read or change it, hand a matching access object to the backup service and rebuild
 * the account area with buildCloudInfo(). updateActions() is the one place that enables the
 * buttons, from the state of both services and the card's own flags. The sync service is shared
 * with automatic sync, so two more flags keep apart runs asked for here and others.
 */
#include "widget/cloud/cloud_webdav_item_widget.h"

#include "app_proxy/impl/cloud/web_dav_impl.h"
#include "app_proxy/path/path_impl.h"
#include "cloud/backup_service.h"
#include "dao/deva_diru.h"
#include "gui/snake_util.h"
#include "platform/platform.h"
#include "provider/app_providers.h"
#include "sync/sync_service.h"
#include "utils/date_util.h"
#include "utils/future_util.h"
#include "utils/log.h"
#include "widget/cloud/chain_progress_row.h"
#include "widget/cloud/cloud_dialog_util.h"
#include "widget/cloud/sync_outcome.h"
#include "gui/theme/theme_colors.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// A record that cannot be read is treated like no record: the card then offers the login instead
// of failing.
std::optional<WebDavInfo> storedRecord()
{
    try {
        return DevaDiru::instance().getWebDav();
    } catch (const std::exception &e) {
        qCWarning(lcWebDav) << "webdav record not readable:" << e.what();
        return std::nullopt;
    }
}

} // namespace

// Returns an access object even without a record; it is then built from an empty optional, so the
// result is never null.
std::shared_ptr<CloudApi> CloudWebdavItemWidget::storedAccount()
{
    return std::make_shared<WebDavImpl>(storedRecord(), std::make_shared<PathImpl>());
}

CloudWebdavItemWidget::CloudWebdavItemWidget(const CloudInfo &info, BackupService *service, QWidget *parent)
    : CloudCard(info, parent), m_service(service)
{
    m_account = new QWidget(this);
    auto *accountLayout = new QVBoxLayout(m_account);
    accountLayout->setContentsMargins(0, 0, 0, 0);
    accountLayout->setSpacing(4);
    body()->addWidget(m_account);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_backup = button(tr("备份"), true, this);
    m_restore = button(tr("还原"), true, this);
    m_syncButton = button(tr("同步"), true, this);
    m_syncButton->setObjectName(QStringLiteral("sync"));
    row->addWidget(m_backup);
    row->addWidget(m_restore);
    row->addWidget(m_syncButton);
    body()->addLayout(row);

    // "自动同步" at the left, the time of the last sync at the right.
    auto *syncLine = new QHBoxLayout;
    syncLine->setSpacing(6);
    QFont small = font();
    small.setPixelSize(12);
    m_autoSync = new QCheckBox(tr("自动同步"), this);
    m_autoSync->setObjectName(QStringLiteral("autoSync"));
    m_autoSync->setFont(small);
    m_autoSync->setCursor(Qt::PointingHandCursor);
    syncLine->addWidget(m_autoSync);
    syncLine->addStretch(1);
    m_lastSync = new QLabel(this);
    m_lastSync->setObjectName(QStringLiteral("lastSync"));
    m_lastSync->setFont(small);
    m_lastSync->hide();
    Theme::follow(this, [this] {
        QPalette boxPal = m_autoSync->palette();
        boxPal.setColor(QPalette::WindowText, Theme::color(Theme::Role::TextHint));
        boxPal.setColor(QPalette::Highlight, Theme::color(Theme::Role::Primary));
        m_autoSync->setPalette(boxPal);
        QPalette pal = m_lastSync->palette();
        pal.setColor(QPalette::WindowText, Theme::color(Theme::Role::TextHint));
        m_lastSync->setPalette(pal);
    });
    syncLine->addWidget(m_lastSync);
    body()->addLayout(syncLine);

    // Not owned by the card. It has to be set before buildCloudInfo(), whose updateActions() asks
    // it whether a sync runs.
    m_sync = &AppProviders::of(this)->sync();
    m_progress = new ChainProgressRow(service, this);
    m_progress->follow(m_sync);
    body()->addWidget(m_progress);

    connect(m_backup, &QPushButton::clicked, this, &CloudWebdavItemWidget::doBackup);
    connect(m_restore, &QPushButton::clicked, this, &CloudWebdavItemWidget::doRestore);
    connect(m_syncButton, &QPushButton::clicked, this, &CloudWebdavItemWidget::doSync);
    connect(m_autoSync, &QCheckBox::toggled, this, &CloudWebdavItemWidget::setAutoSync);
    // The row does the cancelling itself. This handler just notes that a sync was stopped from
    // this card, and leaves the flag alone when the button stopped a backup or restore.
    connect(m_progress->cancelButton(), &QPushButton::clicked, this, [this] {
        if (m_sync->isRunning())
            m_syncCancelAsked = true;
    });
    connect(service, &BackupService::runningChanged, this, &CloudWebdavItemWidget::updateActions);
    // Whoever started it (this card or automatic sync): the buttons wait, and a sync that worked shows its time.
    connect(m_sync, &SyncService::runningChanged, this, [this](bool running) {
        // Runs on start and on end, so the buttons are also blocked by a sync this card did not
        // start.
        updateActions();
        if (running)
            return;
        showLastSync();
        // An automatic run stopped here: said here, as the card's own would be.
        if (m_syncCancelAsked && !m_syncAsked)
            SnakeUtil::show(this, tr("同步已取消"));
        // The flag is spent once an automatic run has ended. For a run asked for here it stays
        // set, because doSync() reads it when the outcome arrives and clears it there.
        if (!m_syncAsked)
            m_syncCancelAsked = false;
    });
    // Last in the constructor, since it updates the buttons, the checkbox and the time label made
    // above.
    buildCloudInfo();
}

// Rebuilds the account area from the stored record and refreshes everything that depends on it. It
// can be called again at any change of the account; pointers to the old login button, line or
// sign-out button are invalid afterwards.
void CloudWebdavItemWidget::buildCloudInfo()
{
    const std::optional<WebDavInfo> record = storedRecord();
    auto *layout = static_cast<QVBoxLayout *>(m_account->layout());
    // The constructor's call comes through here too, so both pointers must start out null, which
    // delete accepts.
    delete m_login;
    delete m_line;
    // The date label and the sign-out button are children of m_line and went with it. Their
    // pointers are cleared because updateActions() tests m_signOut, and without a record none is
    // made again.
    m_line = nullptr;
    m_last = nullptr;
    m_signOut = nullptr;
    // Filled when a login is still needed, light once there is an account. The click opens the
    // login dialog in both cases, so an account can be replaced without signing out.
    m_login = button(record ? tr("已登录") : tr("登录WebDav"), !record, m_account);
    layout->addWidget(m_login);
    connect(m_login, &QPushButton::clicked, this, &CloudWebdavItemWidget::showLoginLogic);
    if (record) {
        // One line under the button: the last-login date, when known, and "退出登录".
        m_line = new QWidget(m_account);
        auto *line = new QHBoxLayout(m_line);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        line->addStretch(1);
        QFont font = m_line->font();
        font.setPixelSize(12);
        // A record never used for a backup or restore has no time to show (not 1970/01/01).
        if (record->lastLoginTime >= 0) {
            m_last = new QLabel(tr("上次登录时间:%1").arg(DateUtil::getTimeText(record->lastLoginTime)), m_line);
            m_last->setObjectName(QStringLiteral("lastLogin"));
            m_last->setFont(font);
            // The callback captures this label itself, not the member, which the next rebuild
            // points elsewhere.
            QLabel *last = m_last;
            Theme::follow(last, [last] {
                QPalette pal = last->palette();
                pal.setColor(QPalette::WindowText, Theme::color(Theme::Role::TextHint));
                last->setPalette(pal);
            });
            line->addWidget(m_last);
        }
        m_signOut = new QPushButton(tr("退出登录"), m_line);
        m_signOut->setObjectName(QStringLiteral("signOut"));
        m_signOut->setFont(font);
        m_signOut->setFlat(true);
        m_signOut->setCursor(Qt::PointingHandCursor);
        QPushButton *signOutButton = m_signOut;
        Theme::follow(signOutButton, [signOutButton] {
            signOutButton->setStyleSheet(Theme::css(QStringLiteral("QPushButton { color: @primaryText; border: none; padding: 0 2px; }"
                                                                   "QPushButton:disabled { color: @textDisabled; }")));
        });
        connect(m_signOut, &QPushButton::clicked, this, &CloudWebdavItemWidget::signOut);
        line->addWidget(m_signOut);
        line->addStretch(1);
        layout->addWidget(m_line);
        m_line->show();
    }
    m_login->show(); // at once, not at the layout's next pass (a grab right after sees it)
    // Set before updateActions(), which enables the sync button from it.
    m_hasAccount = record.has_value();
    updateActions();
    // The command line may have changed these too while the page was hidden.
    bool autoSync = false;
    // A setting that is missing or cannot be read shows as off.
    try {
        autoSync = DevaDiru::instance().setting(SettingsSchema::Key::AutoSync).toBool().value_or(false);
    } catch (const std::exception &e) {
        qCWarning(lcWebDav) << "autoSync setting not readable:" << e.what();
    }
    // Without the blocker, setChecked() would emit toggled and setAutoSync() would write the value
    // just read back to the store.
    const QSignalBlocker quiet(m_autoSync);
    m_autoSync->setChecked(autoSync);
    showLastSync();
}

void CloudWebdavItemWidget::showLastSync()
{
    whenLastSync(this, [this](const QDateTime &when) {
        // The stored time is converted to local time for display. With no valid time the label is
        // hidden and its text does not matter.
        if (when.isValid())
            m_lastSync->setText(tr("上次同步 %1").arg(QLocale().toString(when.toLocalTime(), tr("yyyy/MM/dd HH:mm"))));
        m_lastSync->setVisible(when.isValid());
    });
}

// Stores the checkbox's new state at once. When that fails, the box goes back to its former state,
// so it does not show a value that was not saved.
void CloudWebdavItemWidget::setAutoSync(bool on)
{
    try {
        DevaDiru::instance().putSetting(SettingsSchema::Key::AutoSync, BoxValue::boolean(on));
    } catch (const std::exception &e) {
        // Keeps the step back from emitting toggled, which would start a second write.
        const QSignalBlocker quiet(m_autoSync);
        m_autoSync->setChecked(!on);
        SnakeUtil::show(this, tr("保存设置失败: %1").arg(QString::fromUtf8(e.what())));
    }
}

// Marks the time in which doRestore() waits for the list of backups. Every call with true needs a
// later call with false on success and on failure, or the buttons stay disabled.
void CloudWebdavItemWidget::setTalking(bool talking)
{
    m_talking = talking;
    updateActions();
}

// Derives every button's state anew from the flags and both services, so it may be called at any
// time and in any order after the constructor has set up the controls.
void CloudWebdavItemWidget::updateActions()
{
    // m_syncAsked covers the gap between the click and the outcome, including moments when the
    // service itself does not report a run.
    const bool running = m_service->isRunning() || m_sync->isRunning() || m_syncAsked;
    const bool idle = !m_talking && !running;
    m_login->setEnabled(idle);
    // There is no sign-out button while no account is stored.
    if (m_signOut)
        m_signOut->setEnabled(idle);
    m_backup->setEnabled(idle);
    m_restore->setEnabled(idle);
    // Sync needs a stored account. Backup and restore stay enabled without one, because doLogin()
    // checks the account when they are clicked.
    m_syncButton->setEnabled(idle && m_hasAccount);
}

// Opens the login dialog and, for an account that passed, stores the record, switches the backup
// service and rebuilds the card. The holder `checked` is shared by the check and the answer
// callback, since both run after this method has returned.
void CloudWebdavItemWidget::showLoginLogic()
{
    qCDebug(lcWebDav) << "登录";
    // Checked against the server while the dialog is open, so a typo shows there and not at the
    // first backup; the access object of the account that passed is kept.
    auto checked = std::make_shared<std::shared_ptr<WebDavImpl>>();
    CloudDialogUtil::LoginCheck check = [checked](const WebDavInfo &info) -> QFuture<void> {
        // Every try gets its own access object, and a later try replaces the one kept before. The
        // dialog answers with an account that passed, so the last one kept belongs to the answer.
        auto api = std::make_shared<WebDavImpl>(info, std::make_shared<PathImpl>());
        if (!api->login()) {
            // A refusal known at once is returned as a failed future, so the dialog receives it
            // the same way as a failure from check().
            auto refused = startedPromise<void>();
            failPromise(refused, tr("网址无效"));
            return refused->future();
        }
        *checked = api;
        return api->check();
    };
    whenReady(this, CloudDialogUtil::showWebDavLoginDialog(this, storedRecord(), check),
              [this, checked](const std::optional<WebDavInfo> &answer) {
        if (!answer || !*checked) {
            // The reason is shown when there is no answer and a failure was recorded; closing the
            // dialog without one gives the general message.
            const QString failure = CloudDialogUtil::lastLoginFailure;
            SnakeUtil::show(this, answer || failure.isEmpty() ? tr("登录信息为空，登录Webdav失败")
                                                              : tr("登录失败: %1").arg(failure));
            return;
        }
        // A login that reached the server is a use of the account: the card shows its date.
        WebDavInfo record = *answer;
        record.lastLoginTime = Platform::instance().nowMs();
        // Stored first: if this fails, the backup service and the card keep the account they had.
        try {
            DevaDiru::instance().putWebDav(record);
        } catch (const std::exception &e) {
            SnakeUtil::show(this, tr("登录失败: %1").arg(QString::fromUtf8(e.what())));
            return;
        }
        m_service->setCloudApi(*checked);
        buildCloudInfo();
    });
}

// Removes the stored record, then the access object, then redraws the card. If the removal fails
// it stops there, so the service still matches the record that remains.
void CloudWebdavItemWidget::signOut()
{
    qCDebug(lcWebDav) << "退出登录";
    try {
        DevaDiru::instance().removeWebDav();
    } catch (const std::exception &e) {
        SnakeUtil::show(this, tr("退出登录失败: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    // An access object without an account replaces the old one, so the service no longer holds the
    // removed login.
    m_service->setCloudApi(std::make_shared<WebDavImpl>(std::nullopt, std::make_shared<PathImpl>()));
    buildCloudInfo();
    SnakeUtil::show(this, tr("已退出登录"));
}

// Prepares a backup or restore: reads the record afresh, tries login() on a new access object and
// gives that object to the service if it succeeded. The result of login() is returned, and the
// account area has been rebuilt by then in either case.
bool CloudWebdavItemWidget::doLogin()
{
    std::optional<WebDavInfo> record = storedRecord();
    auto api = std::make_shared<WebDavImpl>(record, std::make_shared<PathImpl>());
    const bool ok = api->login();
    if (ok)
        m_service->setCloudApi(api);
    if (record) {
        record->lastLoginTime = Platform::instance().nowMs();
        try {
            DevaDiru::instance().putWebDav(*record);
        } catch (const std::exception &e) {
            // Failing to store the date is only logged; it does not stop the job the login was
            // for.
            qCWarning(lcWebDav) << "last login time not stored:" << e.what();
        }
    }
    buildCloudInfo();
    return ok;
}

// Logs in first, so the backup uses the account as it is stored now, not the one from when the
// card was made.
void CloudWebdavItemWidget::doBackup()
{
    if (!doLogin()) {
        SnakeUtil::show(this, tr("登录失败"));
        return;
    }
    whenReady(this, m_service->backupToWebDav(), [this](const QString &) {
        SnakeUtil::show(this, tr("备份成功"));
    }, [this](const QString &cause) {
        // Cancelling ends in the failure callback as well; lastRunCancelled() tells the two apart.
        SnakeUtil::show(this, m_service->lastRunCancelled() ? tr("已取消备份") : tr("备份失败: %1").arg(cause));
    });
}

// Goes through four steps that each wait for the one before: fetch the list, let the user pick,
// ask for confirmation, restore. Nothing is replaced before the last step, and leaving at an
// earlier one ends the chain.
void CloudWebdavItemWidget::doRestore()
{
    if (!doLogin()) {
        SnakeUtil::show(this, tr("登录失败"));
        return;
    }
    // Blocks the card's buttons while the list is fetched, so no second job can be clicked
    // meanwhile.
    setTalking(true);
    whenReady(this, m_service->webDavBackups(), [this](const QList<AssetItem> &items) {
        // Released before the dialogs open; during the restore itself the service's running state
        // takes over.
        setTalking(false);
        if (items.isEmpty())
            return;
        whenReady(this, CloudDialogUtil::showWebdavList(this, items), [this](const std::optional<AssetItem> &chosen) {
            if (!chosen) {
                qCDebug(lcWebDav) << "assetItem is null";
                return;
            }
            // The item is copied into the callback, because `chosen` is a reference that need not
            // outlive this one.
            whenReady(this, CloudDialogUtil::showConfirmRestoreDialog(this), [this, item = *chosen](bool confirmed) {
                if (!confirmed) {
                    SnakeUtil::show(this, tr("取消恢复"));
                    return;
                }
                qCDebug(lcWebDav).noquote() << "select Item = " + item.toString();
                whenReady(this, m_service->restoreFromWebDav(item), [this] {
                    SnakeUtil::show(this, tr("还原成功"));
                }, [this](const QString &cause) {
                    SnakeUtil::show(this, m_service->lastRunCancelled() ? tr("已取消恢复")
                                                                        : tr("还原失败: %1").arg(cause));
                });
            });
        });
    }, [this](const QString &cause) {
        setTalking(false);
        SnakeUtil::show(this, tr("获取备份列表失败: %1").arg(cause));
    });
}

// Starts a sync at the user's request and reports its outcome, whereas automatic runs are mostly
// silent. A second call while one is running or awaited does nothing.
void CloudWebdavItemWidget::doSync()
{
    if (m_sync->isRunning() || m_syncAsked)
        return; // the card shows it running already
    qCDebug(lcWebDav) << "同步";
    // Set before the service is asked, so the runningChanged handler already knows this run as the
    // card's own and leaves the cancel message to the outcome.
    m_syncAsked = true;
    m_syncCancelAsked = false;
    updateActions();
    // The second function lets whenSynced() ask whether the cancel button was pressed here, which
    // is why the flag is cleared in the outcome callback and not when the run stops.
    whenSynced(this, m_sync->syncStored(), [this] { return m_syncCancelAsked; }, [this](const SyncOutcome &outcome) {
        // Cleared before updateActions(), which would otherwise keep the buttons disabled.
        m_syncAsked = false;
        m_syncCancelAsked = false;
        updateActions();
        // Refused because an automatic one started first: that one shows, running.
        if (outcome.kind == SyncOutcome::Kind::Failed && m_sync->isRunning())
            return;
        SnakeUtil::show(this, outcome.message());
    });
}
