/*
 * Seals the data key under a passphrase as a small JSON record and opens it again. Argon2id turns
 * passphrase and salt into a wrapping key, which encrypts the data key with XChaCha20-Poly1305; a
 * code made with the data key itself then covers the fields of the record. fromJson() checks only
 * form and limits, since it has no key. open() therefore does the real proof, first of the
 * passphrase and then of the record, and madeWith() offers the second check to whoever already
 * holds the key.
 */
#include "crypto/key_wrap.h"

#include "utils/app_error.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <sodium.h>

namespace {

constexpr char kFormat[] = "tavelle-key/1";
// A record from elsewhere may not ask for more work than a desktop can give.
constexpr quint64 kMostOps = 10;
constexpr quint64 kMostMem = quint64(1) << 30;

[[noreturn]] void damaged() { throw AppError(KeyWrap::tr("加密密钥记录已损坏"), Fault::Damaged); }

// The wrapping key from the passphrase; wiped by its holder.
struct WrappingKey {
    unsigned char bytes[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
    // Runs on exceptions too, so the key is wiped when derivation, decryption or a later check
    // throws.
    ~WrappingKey() { sodium_memzero(bytes, sizeof bytes); }
};

// The same passphrase, salt and limits give the same key, so open() must use the values in the
// record. The salt's length is not checked here: create() and fromJson() both ensure it.
void deriveWrappingKey(WrappingKey &out, const QString &passphrase, const QByteArray &salt, quint64 ops, quint64 mem)
{
    QByteArray secret = passphrase.toUtf8();
    const int rc = crypto_pwhash(out.bytes, sizeof out.bytes, secret.constData(), quint64(secret.size()),
                                 reinterpret_cast<const unsigned char *>(salt.constData()), ops, size_t(mem),
                                 crypto_pwhash_ALG_ARGON2ID13);
    // Wiped before the result is tested, so the failing path leaves no UTF-8 copy of the
    // passphrase either.
    sodium_memzero(secret.data(), size_t(secret.size()));
    if (rc != 0)
        throw AppError(KeyWrap::tr("内存不足, 无法由密码计算密钥"));
}

QByteArray fromB64(const QJsonObject &o, const char *name, int size)
{
    const auto decoded = QByteArray::fromBase64Encoding(o.value(QLatin1String(name)).toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // The exact size matters because libsodium receives salt and nonce as bare pointers and reads
    // a fixed number of bytes. A missing field decodes to zero bytes and is refused here.
    if (!decoded || decoded.decoded.size() != size)
        damaged();
    return decoded.decoded;
}

} // namespace

KeyWrap KeyWrap::create(const SecretKey &key, const QString &passphrase, qint64 changedAtMs)
{
    ensureSodium();
    KeyWrap w;
    w.m_keyId = key.id();
    w.m_changedAtMs = changedAtMs;
    w.m_salt.resize(crypto_pwhash_SALTBYTES);
    // Salt and nonce are drawn anew on each call, so sealing the same key under the same
    // passphrase gives a different record.
    randombytes_buf(w.m_salt.data(), size_t(w.m_salt.size()));
    w.m_nonce.resize(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    randombytes_buf(w.m_nonce.data(), size_t(w.m_nonce.size()));
    WrappingKey wrapping;
    deriveWrappingKey(wrapping, passphrase, w.m_salt, w.m_opsLimit, w.m_memLimit);
    // The ciphertext is as long as the key, with the authentication tag after it.
    w.m_wrapped.resize(SecretKey::kBytes + crypto_aead_xchacha20poly1305_ietf_ABYTES);
    // The id is authenticated but not encrypted: a record whose id was exchanged no longer
    // decrypts.
    const QByteArray ad = w.m_keyId.toLatin1();
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char *>(w.m_wrapped.data()), &written,
                                               key.data(), SecretKey::kBytes,
                                               reinterpret_cast<const unsigned char *>(ad.constData()), quint64(ad.size()),
                                               nullptr, reinterpret_cast<const unsigned char *>(w.m_nonce.constData()),
                                               wrapping.bytes);
    // Must come last, since macInput() reads the fields set above; changing one afterwards would
    // make open() call the record damaged.
    w.m_mac = key.derive("tavelle key record\n" + w.macInput());
    return w;
}

QByteArray KeyWrap::macInput() const
{
    // Order, separators and number format are part of the record format: with any change here,
    // existing records would fail madeWith().
    return m_keyId.toLatin1() + '\n' + m_salt.toBase64() + '\n' + QByteArray::number(m_opsLimit) + '\n' +
           QByteArray::number(m_memLimit) + '\n' + m_nonce.toBase64() + '\n' + m_wrapped.toBase64() + '\n' +
           QByteArray::number(m_changedAtMs);
}

QByteArray KeyWrap::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("format"), QLatin1String(kFormat));
    o.insert(QStringLiteral("keyId"), m_keyId);
    o.insert(QStringLiteral("salt"), QString::fromLatin1(m_salt.toBase64()));
    o.insert(QStringLiteral("opsLimit"), qint64(m_opsLimit));
    o.insert(QStringLiteral("memLimit"), qint64(m_memLimit));
    o.insert(QStringLiteral("nonce"), QString::fromLatin1(m_nonce.toBase64()));
    o.insert(QStringLiteral("wrappedKey"), QString::fromLatin1(m_wrapped.toBase64()));
    o.insert(QStringLiteral("changedAt"), m_changedAtMs);
    o.insert(QStringLiteral("mac"), QString::fromLatin1(m_mac.toBase64()));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

KeyWrap KeyWrap::fromJson(const QByteArray &json)
{
    // Checked before parsing, so an oversized record costs no parsing work.
    if (json.size() > 4096)
        damaged();
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    const QJsonObject o = doc.object();
    if (!doc.isObject() || o.value(QStringLiteral("format")).toString() != QLatin1String(kFormat))
        damaged();
    KeyWrap w;
    w.m_keyId = o.value(QStringLiteral("keyId")).toString();
    static const QRegularExpression hex32(QStringLiteral("^[0-9a-f]{32}$"));
    if (!hex32.match(w.m_keyId).hasMatch())
        damaged();
    w.m_salt = fromB64(o, "salt", crypto_pwhash_SALTBYTES);
    w.m_nonce = fromB64(o, "nonce", crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    w.m_wrapped = fromB64(o, "wrappedKey", SecretKey::kBytes + crypto_aead_xchacha20poly1305_ietf_ABYTES);
    w.m_mac = fromB64(o, "mac", SecretKey::kBytes);
    const QJsonValue ops = o.value(QStringLiteral("opsLimit")), mem = o.value(QStringLiteral("memLimit"));
    if (!ops.isDouble() || !mem.isDouble())
        damaged();
    w.m_opsLimit = quint64(ops.toInteger());
    w.m_memLimit = quint64(mem.toInteger());
    // Both limits are inclusive: 10 operations pass and 11 do not. A negative number becomes a
    // huge unsigned one and fails the upper limit; a fraction reads as 0 and fails the lower. The
    // limits create() uses must lie in this range too, or its own records could not be read back.
    if (w.m_opsLimit < crypto_pwhash_OPSLIMIT_MIN || w.m_opsLimit > kMostOps ||
        w.m_memLimit < crypto_pwhash_MEMLIMIT_MIN || w.m_memLimit > kMostMem)
        damaged();
    // A missing time reads as 0 without an error here, but it is part of macInput(), so open()
    // notices if it was altered.
    w.m_changedAtMs = o.value(QStringLiteral("changedAt")).toInteger();
    return w;
}

KeyPtr KeyWrap::open(const QString &passphrase) const
{
    ensureSodium();
    WrappingKey wrapping;
    deriveWrappingKey(wrapping, passphrase, m_salt, m_opsLimit, m_memLimit);
    QByteArray plain(SecretKey::kBytes, Qt::Uninitialized);
    unsigned long long length = 0;
    const QByteArray ad = m_keyId.toLatin1();
    const int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(
        reinterpret_cast<unsigned char *>(plain.data()), &length, nullptr,
        reinterpret_cast<const unsigned char *>(m_wrapped.constData()), quint64(m_wrapped.size()),
        reinterpret_cast<const unsigned char *>(ad.constData()), quint64(ad.size()),
        reinterpret_cast<const unsigned char *>(m_nonce.constData()), wrapping.bytes);
    KeyPtr key = rc == 0 && length == SecretKey::kBytes ? SecretKey::fromBytes(plain) : nullptr;
    sodium_memzero(plain.data(), size_t(plain.size()));
    // A changed salt, nonce, limit, id or ciphertext also fails to decrypt and cannot be told from
    // a wrong passphrase. The check after this one catches what decryption does not cover: the
    // time and the code itself.
    if (!key || key->id() != m_keyId)
        throw AppError(tr("密码不正确"));
    if (!madeWith(*key))
        damaged();
    return key;
}

bool KeyWrap::madeWith(const SecretKey &key) const
{
    const QByteArray expected = key.derive("tavelle key record\n" + macInput());
    // The lengths are compared first because sodium_memcmp() reads the same number of bytes from
    // both. It takes the same time wherever the bytes differ.
    return expected.size() == m_mac.size() &&
           sodium_memcmp(expected.constData(), m_mac.constData(), size_t(expected.size())) == 0;
}
