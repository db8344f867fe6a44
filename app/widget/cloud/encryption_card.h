#pragma once

#include "widget/cloud/cloud_card.h"

#include <QFuture>

class EncryptionService;
class QLabel;
class QPushButton;
class QWidget;

// "端到端加密": whether backups and the sync are encrypted before they leave the machine, with
// "开启加密" while off, "修改密码" and "关闭加密" while on. While the service works the buttons
// wait under "正在计算密钥…"; how it ended is said in the message bar.
class EncryptionCard : public CloudCard {
    Q_OBJECT
public:
    explicit EncryptionCard(EncryptionService *service, QWidget *parent = nullptr);

    // Reads the state again (the command line may have changed it while the page was hidden).
    void showState();

    QLabel *stateLabel() const { return m_state; }
    QLabel *busyLabel() const { return m_busy; }
    QPushButton *turnOnButton() const { return m_turnOn; }
    QPushButton *changeButton() const { return m_change; }
    QPushButton *turnOffButton() const { return m_turnOff; }

private:
    void turnOn();
    void changePassphrase();
    void turnOff();
    // Shows `busyText` while `work` runs, then `done`, or `failed` with the cause as its %1.
    void follow(const QFuture<void> &work, const QString &busyText, const QString &done, const QString &failed);
    void updateActions();
    // The state line's colour (an error while unreadable) and the busy line's, in the look in force.
    void showColours();

    EncryptionService *m_service;
    QLabel *m_state;
    QWidget *m_offRow;
    QWidget *m_onRow;
    QPushButton *m_turnOn;
    QPushButton *m_change;
    QPushButton *m_turnOff;
    QLabel *m_busy;
    QString m_busyText;
    bool m_stateReadable = true;
};
