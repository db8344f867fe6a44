#pragma once

#include <QByteArray>
#include <QString>

// Session tokens handed out at sign-in. Only their SHA-256 is stored, so a copy of service.db
// opens no account.
namespace session_token {
// 256 random bits from the system's generator, Base64url without padding (43 characters).
QString create();
// The lower-case hex SHA-256 of the token's UTF-8 bytes.
QByteArray hash(const QString &token);
// Compares in time that depends only on the lengths, never on where the first difference is.
bool sameHash(const QByteArray &a, const QByteArray &b);
} // namespace session_token
