/*
 * Undoes and applies the password scrambling. Decoding runs Base64, then UTF-8, then XOR; encoding
 * runs the same steps backwards, so both sides need the same key.
 */
#include "utils/encrypt_util.h"

#include "utils/app_error.h"

#include <QByteArray>
#include <QStringDecoder>

QString EncryptUtil::decodeBase64(const QString &text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The last test rejects non-ASCII input: "é" is one byte in Latin-1 but two in UTF-8, so the
    // two forms differ.
    if (!decoded || text.contains(QChar(0)) || text.toLatin1() != text.toUtf8())
        throw AppError(tr("不是有效的 Base64"));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString out = utf8(*decoded);
    if (utf8.hasError())
        throw AppError(tr("不是有效的 UTF-8"));
    return out;
}

QString EncryptUtil::xorCode(const QString &text, const QString &key)
{
    if (key.isEmpty())
        throw AppError(tr("密钥为空"));
    QString out(text.size(), Qt::Uninitialized);
    // With a three-unit key, unit 4 uses key[1] and position value 4; at unit 256 the position
    // value starts again at 0.
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = QChar(char16_t(text[i].unicode() ^ key[i % key.size()].unicode() ^ (i & 255)));
    return out;
}

QString EncryptUtil::xorBase64Decode(const QString &text, const QString &key)
{
    return xorCode(decodeBase64(text), key);
}

QString EncryptUtil::xorBase64Encode(const QString &text, const QString &key)
{
    return QString::fromLatin1(xorCode(text, key).toUtf8().toBase64());
}
