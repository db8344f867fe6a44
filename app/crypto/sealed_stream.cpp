/*
 * Seals and opens files as a clear header followed by length-prefixed secretstream pieces.
 * SealedWriter puts the header out at once, gathers plain bytes into pieces of 1 MiB and marks the
 * last one in finish(). On the way back SealedHeader::read must consume the header first, then
 * SealedReader takes over the same device and hands out bytes only from pieces that have been
 * authenticated. Both sides feed the exact header bytes into the first piece as associated data,
 * which ties the header to the contents. The SealedFile functions wrap this for whole files, with
 * progress, cancelling and cleanup on failure.
 */
#include "crypto/sealed_stream.h"

#include "utils/app_error.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QScopeGuard>
#include <QtEndian>
#include <sodium.h>

namespace {

constexpr char kMagic[8] = {'T', 'V', 'C', 'R', 'Y', 'P', 'T', '1'};
constexpr int kKeyIdChars = 32;
// Caps the wrap length, which is read before anything is authenticated, so a damaged length can't
// cause a huge allocation.
constexpr int kMostWrap = 4096;
constexpr qint64 kPiece = 1 << 20;
// The largest sealed piece: 1048576 plain bytes plus the 17 that secretstream adds, 1048593 in
// all. Writer and reader must agree on it, or the reader refuses full pieces.
constexpr qint64 kCipherPiece = kPiece + crypto_secretstream_xchacha20poly1305_ABYTES;

[[noreturn]] void changed()
{
    throw AppError(QCoreApplication::translate("SealedFile", "加密文件已损坏或被改动"), Fault::Damaged);
}

// A short read counts as damage, because by the time this is called the format promises that the
// bytes are there.
void readExactly(QIODevice &in, char *data, qint64 size)
{
    if (in.read(data, size) != size)
        changed();
}

void writeAll(QIODevice &out, const char *data, qint64 size)
{
    if (out.write(data, size) != size)
        throw AppError(QCoreApplication::translate("SealedFile", "无法写入: %1").arg(out.errorString()));
}

crypto_secretstream_xchacha20poly1305_state *stateOf(std::vector<unsigned char> &v)
{
    return reinterpret_cast<crypto_secretstream_xchacha20poly1305_state *>(v.data());
}

} // namespace

bool SealedHeader::startsSealed(QIODevice &in) { return in.peek(8) == QByteArray(kMagic, 8); }

SealedHeader SealedHeader::read(QIODevice &in)
{
    SealedHeader h;
    QByteArray fixed(8 + kKeyIdChars + 4, Qt::Uninitialized);
    if (in.read(fixed.data(), fixed.size()) != fixed.size() || !fixed.startsWith(QByteArray(kMagic, 8)))
        throw AppError(QCoreApplication::translate("SealedFile", "不是加密文件"), Fault::Damaged);
    h.keyId = QString::fromLatin1(fixed.mid(8, kKeyIdChars));
    const quint32 wrapLength = qFromBigEndian<quint32>(fixed.constData() + 8 + kKeyIdChars);
    if (wrapLength > kMostWrap)
        changed();
    QByteArray wrap(int(wrapLength), Qt::Uninitialized);
    readExactly(in, wrap.data(), wrap.size());
    // Zero length means the file carries no wrap, and `h.wrap` stays empty.
    if (!wrap.isEmpty()) {
        h.wrap = KeyWrap::fromJson(wrap);
        // The key id stands in the header and again inside the wrap; the two must name the same
        // key.
        if (h.wrap->keyId() != h.keyId)
            changed();
    }
    // Kept byte for byte rather than rebuilt from the parsed fields: JSON written out again might
    // differ, and the first piece would then fail to authenticate.
    h.raw = fixed + wrap;
    return h;
}

SealedWriter::SealedWriter(QIODevice &out, const SecretKey &key, const std::optional<KeyWrap> &wrap)
    : m_out(out), m_state(sizeof(crypto_secretstream_xchacha20poly1305_state))
{
    ensureSodium();
    const QByteArray wrapJson = wrap ? wrap->toJson() : QByteArray();
    // Same layout as SealedHeader::read expects: 8 magic bytes, 32 characters of key id, a 4-byte
    // big-endian wrap length, then the wrap. Without a wrap that makes 44 bytes.
    m_ad = QByteArray(kMagic, 8) + key.id().toLatin1();
    char length[4];
    qToBigEndian<quint32>(quint32(wrapJson.size()), length);
    m_ad += QByteArray(length, 4) + wrapJson;
    writeAll(m_out, m_ad.constData(), m_ad.size());
    unsigned char header[crypto_secretstream_xchacha20poly1305_HEADERBYTES];
    crypto_secretstream_xchacha20poly1305_init_push(stateOf(m_state), header, key.data());
    writeAll(m_out, reinterpret_cast<const char *>(header), sizeof header);
    // Room for a whole piece up front, so appending never moves the buffer and leaves plain bytes
    // behind in freed memory that the wipes don't reach.
    m_pending.reserve(kPiece);
    m_cipher.resize(4 + kCipherPiece);
}

SealedWriter::~SealedWriter()
{
    sodium_memzero(m_state.data(), m_state.size());
    sodium_memzero(m_pending.data(), size_t(m_pending.size()));
}

// Seals a piece as soon as it is full, whatever sizes the caller passes. For 2.5 MiB of input, two
// pieces go out from here and the remaining 0.5 MiB waits for finish().
void SealedWriter::write(const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 take = qMin(size, kPiece - m_pending.size());
        m_pending.append(data, take);
        data += take;
        size -= take;
        if (m_pending.size() == kPiece)
            sealPiece(false);
    }
}

// The last piece may be empty: after exactly 1 MiB of input the full piece has already gone out
// untagged, so a 17-byte piece follows just to carry the final tag. Calling it again does nothing.
void SealedWriter::finish()
{
    if (!m_finished)
        sealPiece(true);
    m_finished = true;
}

void SealedWriter::sealPiece(bool last)
{
    unsigned long long length = 0;
    // `m_ad` doubles as the flag for the first piece: it holds the header until that piece is
    // sealed and is empty afterwards.
    const bool first = !m_ad.isEmpty();
    crypto_secretstream_xchacha20poly1305_push(
        stateOf(m_state), reinterpret_cast<unsigned char *>(m_cipher.data() + 4), &length,
        reinterpret_cast<const unsigned char *>(m_pending.constData()), quint64(m_pending.size()),
        first ? reinterpret_cast<const unsigned char *>(m_ad.constData()) : nullptr, first ? quint64(m_ad.size()) : 0,
        last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0);
    m_ad.clear();
    // The length is known only after the push, so it goes into the 4 bytes kept free at the front,
    // and prefix and cipher text leave in one write.
    qToBigEndian<quint32>(quint32(length), m_cipher.data());
    writeAll(m_out, m_cipher.constData(), qint64(length) + 4);
    sodium_memzero(m_pending.data(), size_t(m_pending.size()));
    m_pending.resize(0);
}

SealedReader::SealedReader(QIODevice &in, const SecretKey &key, const SealedHeader &header)
    : m_in(in), m_state(sizeof(crypto_secretstream_xchacha20poly1305_state)), m_ad(header.raw)
{
    ensureSodium();
    // Checked before any decryption, so that the wrong key gets its own message instead of looking
    // like a damaged file.
    if (header.keyId != key.id())
        throw AppError(QCoreApplication::translate("SealedFile", "此文件用另一个密钥加密"));
    unsigned char ssHeader[crypto_secretstream_xchacha20poly1305_HEADERBYTES];
    readExactly(in, reinterpret_cast<char *>(ssHeader), sizeof ssHeader);
    if (crypto_secretstream_xchacha20poly1305_init_pull(stateOf(m_state), ssHeader, key.data()) != 0)
        changed();
}

SealedReader::~SealedReader()
{
    sodium_memzero(m_state.data(), m_state.size());
    sodium_memzero(m_plain.data(), size_t(m_plain.size()));
}

// Opens the next piece into `m_plain` and returns false once the final one has been opened. Pieces
// must be pulled in the order they were pushed, since the stream state moves on with each.
bool SealedReader::openPiece()
{
    if (m_done)
        return false;
    char lengthBytes[4];
    readExactly(m_in, lengthBytes, 4);
    const quint32 length = qFromBigEndian<quint32>(lengthBytes);
    // The length isn't authenticated, so it is bounded before the allocation; the lower bound also
    // keeps the subtraction below from wrapping under zero.
    if (length < crypto_secretstream_xchacha20poly1305_ABYTES || length > kCipherPiece)
        changed();
    QByteArray cipher(int(length), Qt::Uninitialized);
    readExactly(m_in, cipher.data(), cipher.size());
    m_plain.resize(int(length - crypto_secretstream_xchacha20poly1305_ABYTES));
    unsigned long long plainLength = 0;
    unsigned char tag = 0;
    const bool first = !m_ad.isEmpty();
    if (crypto_secretstream_xchacha20poly1305_pull(
            stateOf(m_state), reinterpret_cast<unsigned char *>(m_plain.data()), &plainLength, &tag,
            reinterpret_cast<const unsigned char *>(cipher.constData()), quint64(cipher.size()),
            first ? reinterpret_cast<const unsigned char *>(m_ad.constData()) : nullptr,
            first ? quint64(m_ad.size()) : 0) != 0)
        changed();
    m_ad.clear();
    m_plain.resize(int(plainLength));
    m_offset = 0;
    if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL) {
        m_done = true;
        // Nothing may follow the final piece.
        char extra;
        // At a proper end the read gives 0. An extra byte gives 1 and a read error -1, and both
        // are refused.
        if (m_in.read(&extra, 1) != 0)
            changed();
    } else if (tag != 0) {
        changed();
    }
    return true;
}

// Gives at most what is left of the current piece, so a count below `max` isn't the end and
// callers must loop until 0. The inner loop steps over an empty final piece.
qint64 SealedReader::read(char *data, qint64 max)
{
    while (m_offset >= m_plain.size()) {
        if (!openPiece())
            return 0;
    }
    const qint64 n = qMin(max, qint64(m_plain.size()) - m_offset);
    memcpy(data, m_plain.constData() + m_offset, size_t(n));
    m_offset += n;
    return n;
}

namespace SealedFile {

// Also false when the file can't be opened.
bool isSealed(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && SealedHeader::startsSealed(f);
}

SealedHeader header(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QCoreApplication::translate("SealedFile", "无法读取 %1: %2").arg(path, f.errorString()));
    return SealedHeader::read(f);
}

void seal(const QString &plain, const QString &target, const SecretKey &key, const std::optional<KeyWrap> &wrap,
          const Progress &progress, const CancelCheck &checkCancel)
{
    QFile in(plain);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(QCoreApplication::translate("SealedFile", "无法读取 %1: %2").arg(plain, in.errorString()));
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw AppError(QCoreApplication::translate("SealedFile", "无法写入 %1: %2").arg(target, out.errorString()));
    // Narrowed to the owner before the first byte is written.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    SealedWriter writer(out, key, wrap);
    QByteArray buffer(kPiece, Qt::Uninitialized);
    const qint64 total = in.size();
    qint64 done = 0;
    for (qint64 n; (n = in.read(buffer.data(), buffer.size())) > 0;) {
        if (checkCancel)
            checkCancel();
        writer.write(buffer.constData(), n);
        done += n;
        if (progress)
            progress(done, total);
    }
    // The loop stops on a read error as well as at the end; without this check a partly read
    // source would be sealed as if it were whole.
    if (in.error() != QFileDevice::NoError)
        throw AppError(QCoreApplication::translate("SealedFile", "无法读取 %1: %2").arg(plain, in.errorString()));
    writer.finish();
    if (!out.flush() || !out.commit())
        throw AppError(QCoreApplication::translate("SealedFile", "无法写入 %1: %2").arg(target, out.errorString()));
}

void open(const QString &sealed, const QString &plain, const SecretKey &key, const Progress &progress,
          const CancelCheck &checkCancel)
{
    QFile in(sealed);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(QCoreApplication::translate("SealedFile", "无法读取 %1: %2").arg(sealed, in.errorString()));
    // Read before `plain` is touched, so an input that isn't a sealed file leaves an existing
    // `plain` alone.
    const SealedHeader header = SealedHeader::read(in);
    // A working copy, not kept: written in place (nothing synced to disk), and a plain file that is
    // not whole is worse than none, so it is removed on any failure.
    QFile out(plain);
    auto removeOnFailure = qScopeGuard([&out] { out.remove(); });
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(QCoreApplication::translate("SealedFile", "无法写入 %1: %2").arg(plain, out.errorString()));
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    SealedReader reader(in, key, header);
    QByteArray buffer(kPiece, Qt::Uninitialized);
    const qint64 total = in.size();
    for (qint64 n; (n = reader.read(buffer.data(), buffer.size())) > 0;) {
        if (checkCancel)
            checkCancel();
        writeAll(out, buffer.constData(), n);
        if (progress)
            progress(in.pos(), total);
    }
    // Writes are buffered, so a full disk may show only here; the guard is dismissed after this
    // has passed.
    if (!out.flush())
        throw AppError(QCoreApplication::translate("SealedFile", "无法写入 %1: %2").arg(plain, out.errorString()));
    out.close();
    removeOnFailure.dismiss();
}

} // namespace SealedFile
