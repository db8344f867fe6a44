/*
 * Keeps the key bytes in memory from sodium_malloc and derives from them, by keyed hash, both the
 * public id and keys for single purposes. The constructor starts the library first, so a key can't
 * exist without it.
 */
#include "crypto/secret_key.h"

#include "utils/app_error.h"

#include <sodium.h>

void ensureSodium()
{
    // Runs once even when threads race here; the result is remembered, so after a failure each
    // later call throws too.
    static const int started = sodium_init();
    if (started < 0)
        throw AppError(SecretKey::tr("无法启动加密库"));
}

SecretKey::SecretKey()
{
    ensureSodium();
    m_bytes = static_cast<unsigned char *>(sodium_malloc(kBytes));
    if (!m_bytes)
        throw AppError(tr("内存不足"));
}

SecretKey::~SecretKey() { sodium_free(m_bytes); }

KeyPtr SecretKey::random()
{
    std::shared_ptr<SecretKey> key(new SecretKey);
    randombytes_buf(key->m_bytes, kBytes);
    return key;
}

KeyPtr SecretKey::fromBytes(const QByteArray &bytes)
{
    if (bytes.size() != kBytes)
        return nullptr;
    std::shared_ptr<SecretKey> key(new SecretKey);
    memcpy(key->m_bytes, bytes.constData(), kBytes);
    return key;
}

QByteArray SecretKey::derive(const QByteArray &purpose, int length) const
{
    QByteArray out(length, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char *>(out.data()), size_t(length),
                       reinterpret_cast<const unsigned char *>(purpose.constData()), size_t(purpose.size()), m_bytes,
                       kBytes);
    return out;
}

// 16 bytes become 32 hex characters, the fixed width that the sealed file header reserves.
QString SecretKey::id() const { return QString::fromLatin1(derive("tavelle key id", 16).toHex()); }

QString SecretKey::toBase64() const
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(m_bytes), kBytes).toBase64());
}
