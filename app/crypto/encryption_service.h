#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

// Turning the diary's encryption on and off and changing its passphrase, for the cloud page and
// the command line. The slow part (Argon2id) runs off the calling thread; the keyring is written
// from it. What is encrypted is decided where data leaves the machine (backups, the sync).
class EncryptionService : public QObject {
    Q_OBJECT
public:
    struct Status {
        bool enabled = false;
        QString keyId;
        qint64 changedAtMs = 0;
        // True when this process holds the key (read from the keyring or unlocked).
        bool keyHeld = false;
    };

    explicit EncryptionService(QObject *parent = nullptr);

    // Throws AppError when the state file is damaged. Reads the keyring first when asked to.
    static Status status();

    // A new random data key sealed under `passphrase`. Fails when encryption is on already or the
    // passphrase is too short.
    QFuture<void> turnOn(const QString &passphrase);
    // Seals the same data key under a new passphrase; nothing encrypted changes. Asks for the
    // current passphrase (PassphrasePrompt) when the key is not held.
    QFuture<void> changePassphrase(const QString &newPassphrase);
    // New backups and the sync go unencrypted again; the key leaves the keyring. Archives made
    // while it was on still open with their passphrase.
    QFuture<void> turnOff();

    bool isBusy() const { return m_busy; }

    static constexpr int kMinLength = 8;
    // "" when acceptable, else why not.
    static QString refusal(const QString &passphrase);
    // A short word on how hard the passphrase is to guess: "弱", "中" or "强".
    static QString strength(const QString &passphrase);

signals:
    void changed();
    void busyChanged(bool busy);

private:
    template<typename T>
    QFuture<T> track(QFuture<T> future);

    bool m_busy = false;
};
