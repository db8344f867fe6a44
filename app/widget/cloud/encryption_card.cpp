/*
 * Shows whether end-to-end encryption is on and offers the actions that fit that state. A press
 * first opens a dialog, and only an accepted answer starts work in the EncryptionService, whose
 * future goes to follow(). That sets the busy text and, when the future ends in success or
 * failure, clears it, reads the state again and reports in the message bar. showState() picks the
 * row of buttons from the stored status, while updateActions() takes the enabling and the busy
 * line from the service; the service's signals call both as well.
 */
#include "widget/cloud/encryption_card.h"

#include "crypto/encryption_service.h"
#include "gui/snake_util.h"
#include "gui/theme/theme_colors.h"
#include "utils/app_error.h"
#include "utils/future_util.h"
#include "utils/log.h"
#include "widget/cloud/cloud_dialog_util.h"
#include "widget/cloud/passphrase_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A function, not a constant, so that the text is translated when it is asked for and not during
// static initialisation, before a translator can be installed.
QString computing() { return EncryptionCard::tr("正在计算密钥…"); }

CloudInfo encryptionInfo()
{
    return {CloudInfo::Encryption, EncryptionCard::tr("端到端加密"), QStringLiteral("assets/images/ic_lock.svg"),
            EncryptionCard::tr("用密码加密备份和同步")};
}

QLabel *line(const QString &name, int pixelSize, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    // Plain text, because the state line can carry an exception's message: a "<" in it must be
    // shown and not read as markup.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

// A row of its own for the buttons of one state, so the other state's can be hidden whole.
QWidget *buttonRow(QWidget *parent, std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    for (QPushButton *b : buttons) {
        // The buttons arrive as children of the card; as children of the row they are hidden and
        // shown with it.
        b->setParent(row);
        layout->addWidget(b);
    }
    return row;
}

} // namespace

EncryptionCard::EncryptionCard(EncryptionService *service, QWidget *parent)
    : CloudCard(encryptionInfo(), parent), m_service(service)
{
    setObjectName(QStringLiteral("encryptionCard"));
    m_state = line(QStringLiteral("encryptionState"), 12, this);
    body()->addWidget(m_state);

    m_turnOn = button(tr("开启加密"), true, this);
    m_turnOn->setObjectName(QStringLiteral("turnOnEncryption"));
    m_offRow = buttonRow(this, {m_turnOn});
    body()->addWidget(m_offRow);
    m_change = button(tr("修改密码"), true, this);
    m_change->setObjectName(QStringLiteral("changePassphrase"));
    m_turnOff = button(tr("关闭加密"), false, this);
    m_turnOff->setObjectName(QStringLiteral("turnOffEncryption"));
    m_onRow = buttonRow(this, {m_change, m_turnOff});
    body()->addWidget(m_onRow);

    m_busy = line(QStringLiteral("encryptionBusy"), 12, this);
    body()->addWidget(m_busy);

    connect(m_turnOn, &QPushButton::clicked, this, &EncryptionCard::turnOn);
    connect(m_change, &QPushButton::clicked, this, &EncryptionCard::changePassphrase);
    connect(m_turnOff, &QPushButton::clicked, this, &EncryptionCard::turnOff);
    // The service can become busy without a press here, so the buttons follow its signal and not
    // only follow().
    connect(service, &EncryptionService::busyChanged, this, &EncryptionCard::updateActions);
    connect(service, &EncryptionService::changed, this, &EncryptionCard::showState);
    // Comes after both rows, all buttons and both labels exist, since it touches every one of
    // them.
    showState();
    Theme::follow(this, [this] { showColours(); });
}

void EncryptionCard::showColours()
{
    QPalette pal = m_state->palette();
    pal.setColor(QPalette::WindowText, Theme::color(m_stateReadable ? Theme::Role::TextHint : Theme::Role::Error));
    m_state->setPalette(pal);
    pal = m_busy->palette();
    pal.setColor(QPalette::WindowText, Theme::color(Theme::Role::TextHint));
    m_busy->setPalette(pal);
}

void EncryptionCard::showState()
{
    QString text;
    bool enabled = false;
    bool readable = true;
    try {
        enabled = EncryptionService::status().enabled;
        text = enabled ? tr("已开启: 备份和同步数据在离开本机前加密") : tr("未开启: 备份和同步以明文保存在服务器上");
    } catch (const std::exception &e) {
        // Neither state can be offered: the file has to be repaired or removed first.
        readable = false;
        text = tr("无法读取加密设置: %1").arg(QString::fromUtf8(e.what()));
        qCWarning(lcSettings) << "encryption settings not readable:" << e.what();
    }
    m_state->setText(text);
    m_stateReadable = readable;
    // Needs m_stateReadable set just above, because the colour is chosen from it; without this
    // call a failed read would keep the hint colour until the next theme change.
    showColours();
    // Both rows test `readable`: after a failed read `enabled` is still false, and testing that
    // alone would offer "开启加密" over settings nobody could read.
    m_offRow->setVisible(readable && !enabled);
    m_onRow->setVisible(readable && enabled);
    updateActions();
}

void EncryptionCard::updateActions()
{
    const bool busy = m_service->isBusy();
    for (QPushButton *b : {m_turnOn, m_change, m_turnOff})
        b->setEnabled(!busy);
    // An empty m_busyText means that follow() has no work of this card running, so the general
    // text stands in.
    m_busy->setText(m_busyText.isEmpty() ? computing() : m_busyText);
    m_busy->setVisible(busy);
}

void EncryptionCard::follow(const QFuture<void> &work, const QString &busyText, const QString &done, const QString &failed)
{
    m_busyText = busyText;
    // The service was called before its future came here, so a busyChanged sent during that call
    // would have drawn the previous text; this draws the new one.
    updateActions();
    whenReady(this, work, [this, done] {
        // Cleared before showState(), which ends in updateActions() and would otherwise draw the
        // finished work's text again.
        m_busyText.clear();
        showState();
        SnakeUtil::show(this, done);
    }, [this, failed](const QString &cause) {
        m_busyText.clear();
        showState();
        SnakeUtil::show(this, failed.arg(cause));
    });
}

void EncryptionCard::turnOn()
{
    whenReady(this, PassphraseDialog::choose(this, PassphraseDialog::Purpose::TurnOn),
              [this](const std::optional<QString> &passphrase) {
        // An empty optional means no passphrase was chosen: nothing starts and the card stays as
        // it is.
        if (passphrase)
            follow(m_service->turnOn(*passphrase), computing(), tr("加密已开启"), tr("开启加密失败: %1"));
    });
}

void EncryptionCard::changePassphrase()
{
    whenReady(this, PassphraseDialog::choose(this, PassphraseDialog::Purpose::Change),
              [this](const std::optional<QString> &passphrase) {
        if (passphrase)
            follow(m_service->changePassphrase(*passphrase), computing(), tr("密码已修改"), tr("修改密码失败: %1"));
    });
}

void EncryptionCard::turnOff()
{
    whenReady(this, CloudDialogUtil::showConfirmTurnOffEncryption(this), [this](bool confirmed) {
        if (confirmed)
            follow(m_service->turnOff(), tr("正在关闭加密…"), tr("加密已关闭"), tr("关闭加密失败: %1"));
    });
}
