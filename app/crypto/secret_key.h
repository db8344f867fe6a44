#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <memory>

// The diary's data key: 32 random bytes in locked memory that is wiped when the last holder lets
// go. Every encrypted archive and sync object is sealed with it; passphrases only wrap it.
class SecretKey {
    Q_DECLARE_TR_FUNCTIONS(SecretKey)

public:
    static constexpr int kBytes = 32;

    // Throws AppError when the crypto library cannot start.
    static std::shared_ptr<const SecretKey> random();
    // From exactly kBytes bytes (the keyring's copy); nullptr for anything else.
    static std::shared_ptr<const SecretKey> fromBytes(const QByteArray &bytes);
    ~SecretKey();
    SecretKey(const SecretKey &) = delete;
    SecretKey &operator=(const SecretKey &) = delete;

    const unsigned char *data() const { return m_bytes; }
    // A short public name of the key (hex), the same on every machine holding it; it reveals nothing of the key.
    QString id() const;
    // A key for one purpose derived from this one (BLAKE2b, keyed).
    QByteArray derive(const QByteArray &purpose, int length = kBytes) const;
    // The bytes as Base64, for the keyring only.
    QString toBase64() const;

private:
    SecretKey();
    unsigned char *m_bytes;
};

using KeyPtr = std::shared_ptr<const SecretKey>;

// Starts the crypto library once per process; throws AppError when it cannot.
void ensureSodium();
