#pragma once

#include "crypto/key_wrap.h"
#include "crypto/secret_key.h"

#include <QByteArray>
#include <QIODevice>
#include <functional>
#include <optional>
#include <vector>

// The encrypted file format: a public header (magic, the key's id, optionally the passphrase wrap
// of the key so the file can be opened anywhere), then XChaCha20-Poly1305 secretstream pieces. Every
// piece is authenticated, the first one together with the header, and the last carries the final
// tag: a changed, cut, reordered or lengthened file is refused. Pieces are streamed, so a file of any
// size passes through a fixed buffer.
struct SealedHeader {
    QString keyId;
    std::optional<KeyWrap> wrap;
    QByteArray raw; // the bytes as read: the first piece is bound to them

    // True when the device's next bytes start a sealed file (nothing is consumed).
    static bool startsSealed(QIODevice &in);
    // Reads the header; throws AppError when it is not one.
    static SealedHeader read(QIODevice &in);
};

class SealedWriter {
public:
    // Writes the header at once; `wrap` travels in it when given.
    SealedWriter(QIODevice &out, const SecretKey &key, const std::optional<KeyWrap> &wrap);
    ~SealedWriter();
    void write(const char *data, qint64 size);
    // Seals the last piece. Without it the file is refused as cut.
    void finish();

private:
    void sealPiece(bool last);

    QIODevice &m_out;
    std::vector<unsigned char> m_state;
    QByteArray m_pending;
    QByteArray m_ad;
    QByteArray m_cipher;
    bool m_finished = false;
};

class SealedReader {
public:
    // After SealedHeader::read on the same device. Throws AppError "用另一个密钥加密" when `key`
    // is not the header's.
    SealedReader(QIODevice &in, const SecretKey &key, const SealedHeader &header);
    ~SealedReader();
    // Up to `max` plain bytes; 0 only at the end, after the final piece was checked. Throws AppError
    // for any change to the file.
    qint64 read(char *data, qint64 max);

private:
    bool openPiece();

    QIODevice &m_in;
    std::vector<unsigned char> m_state;
    QByteArray m_ad;
    QByteArray m_plain;
    qint64 m_offset = 0;
    bool m_done = false;
};

namespace SealedFile {
using Progress = std::function<void(qint64 done, qint64 total)>;
// Throws to stop (the caller's own cancel exception).
using CancelCheck = std::function<void()>;

bool isSealed(const QString &path);
SealedHeader header(const QString &path);
// Writes `plain` sealed to `target` (written whole or not at all).
void seal(const QString &plain, const QString &target, const SecretKey &key, const std::optional<KeyWrap> &wrap,
          const Progress &progress = {}, const CancelCheck &checkCancel = {});
// Writes `sealed` opened to `plain`, a working copy (not synced to disk; removed again on any failure).
void open(const QString &sealed, const QString &plain, const SecretKey &key, const Progress &progress = {},
          const CancelCheck &checkCancel = {});
} // namespace SealedFile
