#pragma once

#include <QCoreApplication>
#include <QString>

// The scrambling of the WebDAV password the service hands out: Base64 of the UTF-8 bytes of
// xorCode(password, account). It hides the password from casual eyes, nothing more.
class EncryptUtil {
    Q_DECLARE_TR_FUNCTIONS(EncryptUtil)

public:
    // Standard Base64 (RFC 4648) to UTF-8 text; throws AppError for bad Base64 or bad UTF-8.
    static QString decodeBase64(const QString &text);
    // Each UTF-16 unit i: text[i] ^ key[i % key.size()] ^ (i & 255); its own inverse.
    // Throws AppError for an empty key.
    static QString xorCode(const QString &text, const QString &key);
    static QString xorBase64Decode(const QString &text, const QString &key);
    // The service's side: Base64 of xorCode(text, key).
    static QString xorBase64Encode(const QString &text, const QString &key);
};
