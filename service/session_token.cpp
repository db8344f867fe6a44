/*
 * Draws random session tokens, turns them into the hashes that are stored, and compares two such
 * hashes without stopping at the first difference.
 */
#include "session_token.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <array>

namespace session_token {

QString create()
{
    // Eight 32-bit words make 32 bytes, which Base64 writes as 44 characters, the last one padding
    // that is dropped.
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), qsizetype(sizeof(words)));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray hash(const QString &token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex();
}

bool sameHash(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace session_token
