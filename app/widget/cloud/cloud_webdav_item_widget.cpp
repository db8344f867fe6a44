#include "widget/cloud/cloud_webdav_item_widget.h"

#include "app_proxy/impl/cloud/web_dav_impl.h"
#include "app_proxy/path/path_impl.h"
#include "cloud/backup_service.h"
#include "dao/deva_diru.h"
#include "gui/snake_util.h"
#include "platform/platform.h"
#include "utils/date_util.h"
#include "utils/future_util.h"
#include "utils/log.h"
#include "widget/cloud/chain_progress_row.h"
#include "widget/cloud/cloud_dialog_util.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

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
    m_backup = button(QStringLiteral("备份"), true, this);
    m_restore = button(QStringLiteral("还原"), true, this);
    row->addWidget(m_backup);
    row->addWidget(m_restore);
    body()->addLayout(row);
    m_progress = new ChainProgressRow(service, this);
    body()->addWidget(m_progress);

    connect(m_backup, &QPushButton::clicked, this, &CloudWebdavItemWidget::doBackup);
    connect(m_restore, &QPushButton::clicked, this, &CloudWebdavItemWidget::doRestore);
    connect(service, &BackupService::runningChanged, this, &CloudWebdavItemWidget::updateActions);
    buildCloudInfo();
}

void CloudWebdavItemWidget::buildCloudInfo()
{
    const std::optional<WebDavInfo> record = storedRecord();
    auto *layout = static_cast<QVBoxLayout *>(m_account->layout());
    delete m_login;
    delete m_line;
    m_line = nullptr;
    m_last = nullptr;
    m_signOut = nullptr;
    m_login = button(record ? QStringLiteral("已登录") : QStringLiteral("登录WebDav"), !record, m_account);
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
            m_last = new QLabel(QStringLiteral("上次登录时间:") + DateUtil::getTimeText(record->lastLoginTime), m_line);
            m_last->setObjectName(QStringLiteral("lastLogin"));
            m_last->setFont(font);
            QPalette pal = m_last->palette();
            pal.setColor(QPalette::WindowText, QColor(0xFF9E9E9E));
            m_last->setPalette(pal);
            line->addWidget(m_last);
        }
        m_signOut = new QPushButton(QStringLiteral("退出登录"), m_line);
        m_signOut->setObjectName(QStringLiteral("signOut"));
        m_signOut->setFont(font);
        m_signOut->setFlat(true);
        m_signOut->setCursor(Qt::PointingHandCursor);
        m_signOut->setStyleSheet(QStringLiteral("QPushButton { color: #673AB7; border: none; padding: 0 2px; }"
                                                "QPushButton:disabled { color: #9E9E9E; }"));
        connect(m_signOut, &QPushButton::clicked, this, &CloudWebdavItemWidget::signOut);
        line->addWidget(m_signOut);
        line->addStretch(1);
        layout->addWidget(m_line);
        m_line->show();
    }
    m_login->show(); // at once, not at the layout's next pass (a grab right after sees it)
    updateActions();
}

void CloudWebdavItemWidget::setTalking(bool talking)
{
    m_talking = talking;
    updateActions();
}

void CloudWebdavItemWidget::updateActions()
{
    const bool running = m_service->isRunning();
    const bool idle = !m_talking && !running;
    m_login->setEnabled(idle);
    if (m_signOut)
        m_signOut->setEnabled(idle);
    m_backup->setEnabled(idle);
    m_restore->setEnabled(idle);
}

void CloudWebdavItemWidget::showLoginLogic()
{
    qCDebug(lcWebDav) << "登录";
    // Checked against the server while the dialog is open, so a typo shows there and not at the
    // first backup; the access object of the account that passed is kept.
    auto checked = std::make_shared<std::shared_ptr<WebDavImpl>>();
    CloudDialogUtil::LoginCheck check = [checked](const WebDavInfo &info) -> QFuture<void> {
        auto api = std::make_shared<WebDavImpl>(info, std::make_shared<PathImpl>());
        if (!api->login()) {
            auto refused = startedPromise<void>();
            failPromise(refused, QStringLiteral("网址无效"));
            return refused->future();
        }
        *checked = api;
        return api->check();
    };
    whenReady(this, CloudDialogUtil::showWebDavLoginDialog(this, storedRecord(), check),
              [this, checked](const std::optional<WebDavInfo> &answer) {
        if (!answer || !*checked) {
            const QString failure = CloudDialogUtil::lastLoginFailure;
            SnakeUtil::show(this, answer || failure.isEmpty() ? QStringLiteral("登录信息为空，登录Webdav失败")
                                                              : QStringLiteral("登录失败: ") + failure);
            return;
        }
        // A login that reached the server is a use of the account: the card shows its date.
        WebDavInfo record = *answer;
        record.lastLoginTime = Platform::instance().nowMs();
        try {
            DevaDiru::instance().putWebDav(record);
        } catch (const std::exception &e) {
            SnakeUtil::show(this, QStringLiteral("登录失败: ") + QString::fromUtf8(e.what()));
            return;
        }
        m_service->setCloudApi(*checked);
        buildCloudInfo();
    });
}

void CloudWebdavItemWidget::signOut()
{
    qCDebug(lcWebDav) << "退出登录";
    try {
        DevaDiru::instance().removeWebDav();
    } catch (const std::exception &e) {
        SnakeUtil::show(this, QStringLiteral("退出登录失败: ") + QString::fromUtf8(e.what()));
        return;
    }
    m_service->setCloudApi(std::make_shared<WebDavImpl>(std::nullopt, std::make_shared<PathImpl>()));
    buildCloudInfo();
    SnakeUtil::show(this, QStringLiteral("已退出登录"));
}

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
            qCWarning(lcWebDav) << "last login time not stored:" << e.what();
        }
    }
    buildCloudInfo();
    return ok;
}

void CloudWebdavItemWidget::doBackup()
{
    if (!doLogin()) {
        SnakeUtil::show(this, QStringLiteral("登录失败"));
        return;
    }
    whenReady(this, m_service->backupToWebDav(), [this](const QString &) {
        SnakeUtil::show(this, QStringLiteral("备份成功"));
    }, [this](const QString &cause) {
        SnakeUtil::show(this, m_service->lastRunCancelled() ? QStringLiteral("已取消备份")
                                                            : QStringLiteral("备份失败: ") + cause);
    });
}

void CloudWebdavItemWidget::doRestore()
{
    if (!doLogin()) {
        SnakeUtil::show(this, QStringLiteral("登录失败"));
        return;
    }
    setTalking(true);
    whenReady(this, m_service->webDavBackups(), [this](const QList<AssetItem> &items) {
        setTalking(false);
        if (items.isEmpty())
            return;
        whenReady(this, CloudDialogUtil::showWebdavList(this, items), [this](const std::optional<AssetItem> &chosen) {
            if (!chosen) {
                qCDebug(lcWebDav) << "assetItem is null";
                return;
            }
            whenReady(this, CloudDialogUtil::showConfirmRestoreDialog(this), [this, item = *chosen](bool confirmed) {
                if (!confirmed) {
                    SnakeUtil::show(this, QStringLiteral("取消恢复"));
                    return;
                }
                qCDebug(lcWebDav).noquote() << "select Item = " + item.toString();
                whenReady(this, m_service->restoreFromWebDav(item), [this] {
                    SnakeUtil::show(this, QStringLiteral("还原成功"));
                }, [this](const QString &cause) {
                    SnakeUtil::show(this, m_service->lastRunCancelled() ? QStringLiteral("已取消恢复")
                                                                        : QStringLiteral("还原失败: ") + cause);
                });
            });
        });
    }, [this](const QString &cause) {
        setTalking(false);
        SnakeUtil::show(this, QStringLiteral("获取备份列表失败: ") + cause);
    });
}
