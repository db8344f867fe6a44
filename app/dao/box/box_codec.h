#pragma once

#include "dao/box/box_value.h"

#include <QByteArray>
#include <stdexcept>

class TypeRegistry;

// Value type bytes of the box file format.
namespace box_type {
constexpr quint8 kNull = 0;
constexpr quint8 kInteger = 1; // stored as an IEEE-754 double, read back by truncation
constexpr quint8 kDouble = 2;
constexpr quint8 kBool = 3;
constexpr quint8 kText = 4;
constexpr quint8 kRecordBase = 32; // 32 + record type id
} // namespace box_type

// Content that cannot be decoded although its checksum holds (unknown type, short payload).
class BoxFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Appends little-endian primitives and typed values (type byte + payload).
class BoxWriter {
public:
    explicit BoxWriter(const TypeRegistry &registry) : m_registry(registry) {}

    void writeByte(quint8 v) { m_bytes.append(char(v)); }
    void writeUint32(quint32 v);
    void writeDouble(double v);
    void writeBytes(const QByteArray &bytes) { m_bytes.append(bytes); }

    void writeValue(const BoxValue &value);
    void writeText(const QString &v) { writeValue(BoxValue::text(v)); }
    void writeInteger(qint64 v) { writeValue(BoxValue::integer(v)); }

    const QByteArray &bytes() const { return m_bytes; }

private:
    const TypeRegistry &m_registry;
    QByteArray m_bytes;
};

// Reads what BoxWriter wrote; throws BoxFormatError on a short or unknown payload.
class BoxReader {
public:
    BoxReader(const char *data, qsizetype size, const TypeRegistry &registry)
        : m_data(data), m_size(size), m_registry(registry)
    {
    }

    quint8 readByte();
    quint32 readUint32();
    double readDouble();
    QByteArray readBytes(qsizetype count);
    qsizetype remaining() const { return m_size - m_pos; }

    BoxValue readValue();
    // A typed value that must be of the named kind (record fields).
    QString readText();
    qint64 readInteger();

private:
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    const TypeRegistry &m_registry;
};
