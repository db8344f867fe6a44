#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

class SecretKey;

// Every object the sync puts on the server, and every one it reads back, passes through here: a
// short header (kind, method, plain length, SHA-256 of the plain bytes) and the payload. Reading
// checks all of it, so a cut, damaged or foreign object is refused, never taken in part.
// Files are streamed in pieces; no object sits in memory whole.
class SyncCodec {
    Q_DECLARE_TR_FUNCTIONS(SyncCodec)

public:
    enum class Kind : char { Batch = 'B', Asset = 'A' };

    // Writes `plainFile` encoded into `encodedFile` (replaced). Answers the SHA-256 (hex) of the
    // plain bytes. Throws AppError.
    // With `key`, the encoded object is sealed whole (see crypto/sealed_stream.h).
    static QString encodeFile(const QString &plainFile, const QString &encodedFile, Kind kind,
                              const SecretKey *key = nullptr);
    // Reads `encodedFile` back into `plainFile` (replaced). Answers the SHA-256 (hex) of the plain
    // bytes. Throws AppError when the object is not whole or not of `kind`; `plainFile` is then removed.
    // With `key` only sealed objects of that key are taken, without it only plain ones.
    static QString decodeFile(const QString &encodedFile, const QString &plainFile, Kind kind,
                              const SecretKey *key = nullptr);

    // The SHA-256 (hex) of a file's bytes, streamed. Throws AppError.
    static QString hashFile(const QString &path);
};
