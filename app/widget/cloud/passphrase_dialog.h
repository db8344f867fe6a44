#pragma once

#include <QDialog>
#include <QFuture>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// Choosing the encryption passphrase ("开启加密", "修改密码"): "密码" and "再次输入" hidden, how hard
// it is to guess, why it cannot be taken, and the warning that a forgotten one cannot be recovered.
// "确定" is enabled only for a passphrase the service takes, typed the same twice.
class PassphraseDialog : public QDialog {
    Q_OBJECT
public:
    enum class Purpose { TurnOn, Change };

    PassphraseDialog(Purpose purpose, QWidget *parent = nullptr);

    // A modal dialog over `parent`, deleted once closed: the passphrase, or nothing when
    // cancelled. Does not block.
    static QFuture<std::optional<QString>> choose(QWidget *parent, Purpose purpose);

    QString passphrase() const;
    QLineEdit *passphraseField() const { return m_first; }
    QLineEdit *repeatField() const { return m_repeat; }
    QPushButton *okButton() const { return m_ok; }
    // Why "确定" is disabled; hidden while nothing is wrong yet.
    QLabel *problemLabel() const { return m_problem; }
    QLabel *strengthLabel() const { return m_strength; }

private:
    void validate();

    QLineEdit *m_first;
    QLineEdit *m_repeat;
    QLabel *m_strength;
    QLabel *m_problem;
    QPushButton *m_ok;
};

// "输入加密密码": `question` over one hidden field, shown at once and waited for (a nested event
// loop); the passphrase, or nothing when cancelled or `parent` went away meanwhile. GUI thread only.
std::optional<QString> askPassphrase(QWidget *parent, const QString &question);
