/*
 * Turns box entries into self-checking byte frames and reads them back from a file's whole
 * content. A frame is a little-endian length, a key kind byte, the key, an optional value and a
 * CRC-32. encode() builds one frame; scan() walks the input, lets intactFrameAt() judge each
 * position and passes intact bodies to decodeBody(). After damage it searches on for later frames
 * and reports what was lost.
 */
#include "dao/box/box_frame.h"

#include "dao/box/box_codec.h"
#include "utils/app_error.h"

#include <QtEndian>
#include <zlib.h>

namespace box_frame {

namespace {
constexpr quint8 kIntegerKey = 0;
constexpr quint8 kTextKey = 1;

quint32 checksum(const char *data, qsizetype size)
{
    return quint32(crc32(0L, reinterpret_cast<const Bytef *>(data), uInt(size)));
}

// `body` excludes the length field and the checksum. A body that ends right after the key is a
// deletion, which differs from a stored null value.
BoxFrame decodeBody(const char *body, qsizetype size, const TypeRegistry &registry)
{
    BoxReader reader(body, size, registry);
    const quint8 kind = reader.readByte();
    std::optional<BoxKey> key;
    if (kind == kIntegerKey)
        key = BoxKey(reader.readUint32());
    else if (kind == kTextKey)
        key = BoxKey(QString::fromUtf8(reader.readBytes(reader.readByte())));
    else
        throw BoxFormatError("unknown key kind " + std::to_string(kind));
    BoxFrame frame{*key, std::nullopt};
    if (reader.remaining() > 0)
        frame.value = reader.readValue();
    // Leftover bytes mean the value was not understood as it was written, so the frame is refused
    // rather than half read.
    if (reader.remaining() != 0)
        throw BoxFormatError("frame has " + std::to_string(reader.remaining()) + " bytes after its value");
    return frame;
}
} // namespace

QByteArray encode(const BoxFrame &frame, const TypeRegistry &registry)
{
    BoxWriter w(registry);
    w.writeUint32(0); // length, filled in below
    if (frame.key.isInteger()) {
        w.writeByte(kIntegerKey);
        w.writeUint32(frame.key.integer());
    } else {
        const QByteArray utf8 = frame.key.text().toUtf8();
        // The length of a text key is stored in one byte, so the limit counts UTF-8 bytes, not
        // characters.
        if (utf8.size() > kMaxTextKeyBytes)
            throw AppError(QStringLiteral("box key is longer than %1 bytes: %2").arg(kMaxTextKeyBytes).arg(frame.key.text()));
        w.writeByte(kTextKey);
        w.writeByte(quint8(utf8.size()));
        w.writeBytes(utf8);
    }
    if (frame.value) {
        try {
            w.writeValue(*frame.value);
        } catch (const BoxFormatError &e) {
            throw AppError(QString::fromUtf8(e.what()));
        }
    }
    QByteArray bytes = w.bytes();
    // The length counts the whole frame, with the 4 checksum bytes still to come. Deleting integer
    // key 7 gives 4 + 1 + 4 = 9 bytes here, so 13 is stored. It must be set before the checksum,
    // which covers it too.
    qToLittleEndian(quint32(bytes.size() + 4), bytes.data());
    char crc[4];
    qToLittleEndian(checksum(bytes.constData(), bytes.size()), crc);
    bytes.append(crc, 4);
    return bytes;
}

namespace {
// A complete frame with a good checksum starts at `pos`; its length, or 0.
quint32 intactFrameAt(const char *data, qsizetype size, qsizetype pos)
{
    if (size - pos < qsizetype(kMinLength))
        return 0;
    const quint32 length = qFromLittleEndian<quint32>(data + pos);
    // The lower bound also keeps `length - 4` here and `length - 8` in scan() from wrapping
    // around.
    if (length < kMinLength || qsizetype(length) > size - pos)
        return 0;
    const quint32 stored = qFromLittleEndian<quint32>(data + pos + length - 4);
    return stored == checksum(data + pos, length - 4) ? length : 0;
}

// The key of a damaged frame when its first bytes still read as one; for telling the user.
QString readableKey(const char *data, qsizetype size, qsizetype pos)
{
    if (size - pos < 6 || qFromLittleEndian<quint32>(data + pos) < kMinLength)
        return {};
    const quint8 kind = quint8(data[pos + 4]);
    if (kind == kIntegerKey && size - pos >= 9)
        return QString::number(qFromLittleEndian<quint32>(data + pos + 5));
    if (kind != kTextKey)
        return {};
    const int length = quint8(data[pos + 5]);
    if (length == 0 || size - pos < 6 + length)
        return {};
    const QByteArray utf8(data + pos + 6, length);
    const QString key = QString::fromUtf8(utf8);
    // Invalid UTF-8 decodes to replacement characters, so it does not convert back to the same
    // bytes.
    if (key.toUtf8() != utf8)
        return {};
    for (const QChar c : key)
        if (!c.isPrint())
            return {};
    return key;
}
} // namespace

ScanResult scan(const QByteArray &bytes, const TypeRegistry &registry)
{
    ScanResult result;
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype pos = 0;
    bool damaged = false;
    while (pos < size) {
        const quint32 length = intactFrameAt(data, size, pos);
        if (length > 0) {
            try {
                result.frames.push_back(decodeBody(data + pos + 4, length - 8, registry));
                // An intact frame after damage shows that the damage is not just a torn tail.
                if (damaged)
                    result.damagedInside = true;
                pos += length;
                continue;
            } catch (const BoxFormatError &e) {
                // Written that way before any damage: cutting it would lose data.
                if (!damaged)
                    throw BoxFormatError(std::string(e.what()) + " in the frame at offset " + std::to_string(pos));
            }
        }
        // Only the first damage sets validLength and the message. With a 13-byte frame followed by
        // 5 bytes of another that claims 13, validLength is 13, lostBytes becomes 5 and
        // damagedInside stays false.
        if (!damaged) {
            damaged = true;
            result.validLength = pos;
            const qsizetype left = size - pos;
            const quint32 claimed = left >= 4 ? qFromLittleEndian<quint32>(data + pos) : 0;
            if (left < 4)
                result.damage = QStringLiteral("%1 stray bytes at the end").arg(left);
            else if (claimed < kMinLength)
                result.damage = QStringLiteral("frame length %1 is too small").arg(claimed);
            else if (qsizetype(claimed) > left)
                result.damage = QStringLiteral("frame of %1 bytes runs past the end of the file").arg(claimed);
            else
                result.damage = QStringLiteral("checksum mismatch");
        }
        // Look for the next intact frame after the damaged bytes.
        const QString key = readableKey(data, size, pos);
        if (!key.isEmpty() && !result.lostKeys.contains(key))
            result.lostKeys << key;
        // A damaged length cannot be trusted to skip ahead, so each following offset is tried; the
        // checksum is computed only where the length fits.
        qsizetype next = pos + 1;
        while (next < size && intactFrameAt(data, size, next) == 0)
            ++next;
        result.lostBytes += next - pos;
        pos = next;
    }
    if (!damaged)
        result.validLength = size;
    return result;
}

} // namespace box_frame
