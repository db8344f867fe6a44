#include "sync/sync_codec.h"

#include "crypto/sealed_stream.h"
#include "utils/app_error.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <optional>
#include <zlib.h>

namespace {

constexpr char kMagic[8] = {'T', 'V', 'S', 'Y', 'N', 'C', '1', '\n'};
constexpr qint64 kPiece = 256 * 1024;
enum Method : char { Stored = 0, Deflated = 1 };
// magic, kind, method, plain length (8, big endian), SHA-256 (32)
constexpr int kHeaderSize = 8 + 1 + 1 + 8 + 32;
constexpr qint64 kMostBatchBytes = qint64(1) << 30;
constexpr qint64 kMostAssetBytes = qint64(8) << 30;

[[noreturn]] void fail(const QString &what) { throw AppError(what); }

void openRead(QFile &f)
{
    if (!f.open(QIODevice::ReadOnly))
        fail(SyncCodec::tr("无法读取 %1: %2").arg(f.fileName(), f.errorString()));
}

void openWrite(QSaveFile &f)
{
    if (!f.open(QIODevice::WriteOnly))
        fail(SyncCodec::tr("无法写入 %1: %2").arg(f.fileName(), f.errorString()));
}

void write(QSaveFile &f, const char *data, qint64 size)
{
    if (f.write(data, size) != size)
        fail(SyncCodec::tr("无法写入 %1: %2").arg(f.fileName(), f.errorString()));
}

void commit(QSaveFile &f)
{
    // commit() alone may keep a short file on a full disk: the last buffered bytes are flushed first.
    if (!f.flush() || !f.commit())
        fail(SyncCodec::tr("无法写入 %1: %2").arg(f.fileName(), f.errorString()));
}

// Pictures are compressed already; only the batches' text gains from deflate.
Method methodFor(SyncCodec::Kind kind) { return kind == SyncCodec::Kind::Batch ? Deflated : Stored; }

} // namespace

QString SyncCodec::hashFile(const QString &path)
{
    QFile in(path);
    openRead(in);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&in))
        fail(tr("无法读取 %1: %2").arg(path, in.errorString()));
    return QString::fromLatin1(hash.result().toHex());
}

QString SyncCodec::encodeFile(const QString &plainFile, const QString &encodedFile, Kind kind, const SecretKey *key)
{
    // The header carries the hash, so the plain file is read twice: once for it, once to write.
    QFile in(plainFile);
    openRead(in);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&in))
        fail(tr("无法读取 %1: %2").arg(plainFile, in.errorString()));
    const QByteArray digest = hash.result();
    const qint64 length = in.size();
    in.seek(0);

    QSaveFile out(encodedFile);
    openWrite(out);
    // With a key the whole object, header included, travels sealed: the server sees neither the
    // plain length nor the hash of the plain bytes.
    std::optional<SealedWriter> sealed;
    if (key)
        sealed.emplace(out, *key, std::nullopt);
    const auto emitBytes = [&](const char *data, qint64 size) {
        if (sealed)
            sealed->write(data, size);
        else
            write(out, data, size);
    };
    char header[kHeaderSize];
    memcpy(header, kMagic, 8);
    header[8] = char(kind);
    header[9] = methodFor(kind);
    qToBigEndian<quint64>(quint64(length), header + 10);
    memcpy(header + 18, digest.constData(), 32);
    emitBytes(header, kHeaderSize);

    QByteArray piece(kPiece, Qt::Uninitialized);
    if (methodFor(kind) == Stored) {
        for (qint64 n; (n = in.read(piece.data(), kPiece)) > 0;)
            emitBytes(piece.constData(), n);
    } else {
        z_stream z{};
        if (deflateInit(&z, 6) != Z_OK)
            fail(tr("无法压缩同步数据"));
        QByteArray buffer(kPiece, Qt::Uninitialized);
        int flush = Z_NO_FLUSH;
        try {
            do {
                const qint64 n = in.read(piece.data(), kPiece);
                if (n < 0)
                    fail(tr("无法读取 %1: %2").arg(plainFile, in.errorString()));
                flush = in.atEnd() || n == 0 ? Z_FINISH : Z_NO_FLUSH;
                z.next_in = reinterpret_cast<Bytef *>(piece.data());
                z.avail_in = uInt(n);
                do {
                    z.next_out = reinterpret_cast<Bytef *>(buffer.data());
                    z.avail_out = uInt(buffer.size());
                    deflate(&z, flush);
                    emitBytes(buffer.constData(), buffer.size() - z.avail_out);
                } while (z.avail_out == 0);
            } while (flush != Z_FINISH);
        } catch (...) {
            deflateEnd(&z);
            throw;
        }
        deflateEnd(&z);
    }
    if (in.error() != QFile::NoError)
        fail(tr("无法读取 %1: %2").arg(plainFile, in.errorString()));
    if (sealed)
        sealed->finish();
    commit(out);
    return QString::fromLatin1(digest.toHex());
}

QString SyncCodec::decodeFile(const QString &encodedFile, const QString &plainFile, Kind kind, const SecretKey *key)
{
    const QString damaged = tr("同步数据已损坏: %1").arg(encodedFile.section(QLatin1Char('/'), -1));
    QFile in(encodedFile);
    openRead(in);
    // A sealed object where none is expected, or a plain one where every object is sealed, is
    // refused: the server must not slip plain versions into an encrypted diary.
    if (SealedHeader::startsSealed(in) != (key != nullptr))
        fail(key ? tr("同步数据没有加密, 已拒绝: %1").arg(encodedFile.section(QLatin1Char('/'), -1))
                 : tr("同步数据已加密, 需要开启加密并输入密码"));
    std::optional<SealedReader> opened;
    if (key) {
        const SealedHeader sealedHeader = SealedHeader::read(in);
        if (sealedHeader.keyId != key->id())
            fail(tr("同步数据用另一个密钥加密"));
        opened.emplace(in, *key, sealedHeader);
    }
    // Up to `max` bytes of the object; 0 at its end.
    const auto pull = [&](char *data, qint64 max) -> qint64 {
        if (opened)
            return opened->read(data, max);
        const qint64 n = in.read(data, max);
        if (n < 0)
            fail(tr("无法读取 %1: %2").arg(encodedFile, in.errorString()));
        return n;
    };
    const auto pullExactly = [&](char *data, qint64 size) {
        for (qint64 got = 0, n; got < size; got += n)
            if ((n = pull(data + got, size - got)) <= 0)
                return false;
        return true;
    };
    char header[kHeaderSize];
    if (!pullExactly(header, kHeaderSize) || memcmp(header, kMagic, 8) != 0 || header[8] != char(kind)
        || (header[9] != Stored && header[9] != Deflated))
        fail(damaged);
    const qint64 length = qint64(qFromBigEndian<quint64>(header + 10));
    const QByteArray expected(header + 18, 32);
    // A batch holds a couple of thousand versions; a length far beyond is not ours (and would
    // fill the disk before its hash could refuse it).
    if (length < 0 || length > (kind == SyncCodec::Kind::Batch ? kMostBatchBytes : kMostAssetBytes))
        fail(damaged);

    QSaveFile out(plainFile);
    openWrite(out);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 written = 0;
    const auto take = [&](const char *data, qint64 n) {
        written += n;
        if (written > length)
            fail(damaged);
        hash.addData(QByteArrayView(data, n));
        write(out, data, n);
    };
    QByteArray piece(kPiece, Qt::Uninitialized);
    if (header[9] == Stored) {
        for (qint64 n; (n = pull(piece.data(), kPiece)) > 0;)
            take(piece.constData(), n);
    } else {
        z_stream z{};
        if (inflateInit(&z) != Z_OK)
            fail(damaged);
        QByteArray buffer(kPiece, Qt::Uninitialized);
        int rc = Z_OK;
        try {
            while (rc != Z_STREAM_END) {
                const qint64 n = pull(piece.data(), kPiece);
                if (n <= 0)
                    fail(damaged); // cut before the stream's end
                z.next_in = reinterpret_cast<Bytef *>(piece.data());
                z.avail_in = uInt(n);
                do {
                    z.next_out = reinterpret_cast<Bytef *>(buffer.data());
                    z.avail_out = uInt(buffer.size());
                    rc = inflate(&z, Z_NO_FLUSH);
                    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                        fail(damaged);
                    take(buffer.constData(), buffer.size() - z.avail_out);
                } while (rc != Z_STREAM_END && z.avail_out == 0);
                char extra;
                if (rc == Z_STREAM_END && (z.avail_in != 0 || pull(&extra, 1) > 0))
                    fail(damaged); // bytes after the stream
            }
        } catch (...) {
            inflateEnd(&z);
            throw;
        }
        inflateEnd(&z);
    }
    if (written != length || hash.result() != expected)
        fail(damaged);
    commit(out);
    return QString::fromLatin1(expected.toHex());
}
