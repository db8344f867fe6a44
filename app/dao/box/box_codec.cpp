/*
 * Turns box values into bytes and back: a type byte, then a payload whose numbers are
 * little-endian on every machine. A record's payload is left to the adapter registered for its
 * type id, which gets the same writer or reader and so continues at the current position. The
 * primitive reads check the bytes that remain before they advance, and throw BoxFormatError when
 * there are too few.
 */
#include "dao/box/box_codec.h"

#include "dao/box/type_registry.h"

#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {
// Cuts towards zero: 2.9 gives 2 and -2.9 gives -2. The range is tested first because converting a
// NaN or an oversized double to an integer is undefined in C++.
qint64 truncateToInteger(double d)
{
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        throw BoxFormatError("integer value out of range");
    return qint64(std::trunc(d));
}
} // namespace

void BoxWriter::writeUint32(quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    m_bytes.append(b, 4);
}

void BoxWriter::writeDouble(double v)
{
    quint64 bits;
    // Copies the bit pattern unchanged, so the byte order can be set on an integer of the same
    // size.
    std::memcpy(&bits, &v, sizeof bits);
    char b[8];
    qToLittleEndian(bits, b);
    m_bytes.append(b, 8);
}

void BoxWriter::writeValue(const BoxValue &value)
{
    switch (value.kind()) {
    case BoxValue::Kind::Null:
        writeByte(box_type::kNull);
        return;
    case BoxValue::Kind::Integer:
        writeByte(box_type::kInteger);
        // Integers are exact up to 2^53 in magnitude; 9007199254740993 is stored as
        // 9007199254740992.
        writeDouble(double(*value.toInteger()));
        return;
    case BoxValue::Kind::Double:
        writeByte(box_type::kDouble);
        writeDouble(*value.toDouble());
        return;
    case BoxValue::Kind::Bool:
        writeByte(box_type::kBool);
        writeByte(*value.toBool() ? 1 : 0);
        return;
    case BoxValue::Kind::Text: {
        const QByteArray utf8 = value.toText()->toUtf8();
        writeByte(box_type::kText);
        // The length counts UTF-8 bytes, not characters: "é" becomes type 4, the length bytes 2 0
        // 0 0, then two bytes of text.
        writeUint32(quint32(utf8.size()));
        writeBytes(utf8);
        return;
    }
    case BoxValue::Kind::Record: {
        const BoxRecord &record = *value.toRecord();
        const TypeAdapterBase *adapter = m_registry.byTypeId(record.typeId);
        // Checked before the type byte goes out, so a record without an adapter adds nothing to
        // the buffer itself.
        if (!adapter)
            throw BoxFormatError("no record adapter for type id " + std::to_string(record.typeId));
        // Type id 3 is written as 35. Ids from 0 to 223 fit into the byte.
        writeByte(quint8(box_type::kRecordBase + record.typeId));
        adapter->writeAny(*this, record.value);
        return;
    }
    }
}

quint8 BoxReader::readByte()
{
    if (remaining() < 1)
        throw BoxFormatError("value runs past the end of its frame");
    return quint8(m_data[m_pos++]);
}

quint32 BoxReader::readUint32()
{
    if (remaining() < 4)
        throw BoxFormatError("value runs past the end of its frame");
    const quint32 v = qFromLittleEndian<quint32>(m_data + m_pos);
    m_pos += 4;
    return v;
}

double BoxReader::readDouble()
{
    if (remaining() < 8)
        throw BoxFormatError("value runs past the end of its frame");
    const quint64 bits = qFromLittleEndian<quint64>(m_data + m_pos);
    m_pos += 8;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

QByteArray BoxReader::readBytes(qsizetype count)
{
    // The count can come straight from the file, so it is tested before anything is copied. It can
    // turn negative where qsizetype has 32 bits and the stored length is 2^31 or more.
    if (count < 0 || remaining() < count)
        throw BoxFormatError("value runs past the end of its frame");
    QByteArray out(m_data + m_pos, count);
    m_pos += count;
    return out;
}

BoxValue BoxReader::readValue()
{
    const quint8 type = readByte();
    switch (type) {
    case box_type::kNull:
        return BoxValue();
    case box_type::kInteger:
        return BoxValue::integer(truncateToInteger(readDouble()));
    case box_type::kDouble:
        return BoxValue::real(readDouble());
    case box_type::kBool:
        // Any byte other than 0 reads as true, though writeValue() writes only 0 and 1.
        return BoxValue::boolean(readByte() != 0);
    case box_type::kText: {
        const quint32 count = readUint32();
        return BoxValue::text(QString::fromUtf8(readBytes(qsizetype(count))));
    }
    default:
        break;
    }
    if (type >= box_type::kRecordBase) {
        const int typeId = type - box_type::kRecordBase;
        // Without an adapter the length of the payload is unknown and it cannot be skipped, so
        // control goes on to the errors below.
        if (const TypeAdapterBase *adapter = m_registry.byTypeId(typeId))
            return BoxValue::record(typeId, adapter->readAny(*this));
    }
    if (type >= 5 && type <= 12)
        throw BoxFormatError("unsupported value type " + std::to_string(type) + " (lists and maps are not used here)");
    throw BoxFormatError("unknown value type " + std::to_string(type));
}

// Reads the type byte as well, so it matches writeText() and not bare bytes. On a wrong kind the
// position is already past the value.
QString BoxReader::readText()
{
    const BoxValue v = readValue();
    if (auto text = v.toText())
        return *text;
    throw BoxFormatError("expected a text field, found " + v.kindName().toStdString());
}

qint64 BoxReader::readInteger()
{
    const BoxValue v = readValue();
    if (auto n = v.toInteger())
        return *n;
    throw BoxFormatError("expected an integer field, found " + v.kindName().toStdString());
}
