#pragma once

#include "crypto/secret_key.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// The data key sealed under a passphrase: Argon2id turns the passphrase and a random salt into a
// wrapping key, which seals the data key (XChaCha20-Poly1305). The record is public (it travels in
// each archive and sits on the sync server); without the passphrase it opens nothing. Changing the
// passphrase makes a new record for the same data key, so nothing encrypted has to change.
class KeyWrap {
    Q_DECLARE_TR_FUNCTIONS(KeyWrap)

public:
    // Seals `key` under `passphrase` with fresh salt (about a second of work: never on the GUI thread).
    static KeyWrap create(const SecretKey &key, const QString &passphrase, qint64 changedAtMs);
    // Reads a record; throws AppError for anything that is not one.
    static KeyWrap fromJson(const QByteArray &json);
    QByteArray toJson() const;

    // The data key, or AppError "密码不正确" (nothing else changes). Also slow.
    KeyPtr open(const QString &passphrase) const;
    // True when the record was made by a holder of `key` (its MAC checks out): a server cannot
    // swap in a record of its own making.
    bool madeWith(const SecretKey &key) const;

    QString keyId() const { return m_keyId; }
    qint64 changedAtMs() const { return m_changedAtMs; }

    // Measured here: about one second on a two-core desktop.
    static constexpr quint64 kOpsLimit = 3;
    static constexpr quint64 kMemLimit = quint64(256) << 20;

private:
    QByteArray macInput() const;

    QString m_keyId;
    QByteArray m_salt;
    quint64 m_opsLimit = kOpsLimit;
    quint64 m_memLimit = kMemLimit;
    QByteArray m_nonce;
    QByteArray m_wrapped;
    qint64 m_changedAtMs = 0;
    QByteArray m_mac;
};
