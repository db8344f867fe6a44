#pragma once

#include <QString>
#include <any>
#include <compare>
#include <optional>
#include <variant>

// A key of a box: an unsigned 32-bit integer or a text of at most 255 UTF-8 bytes.
// Integer keys sort before text keys; that order is also the order of keys() and of a compacted file.
class BoxKey {
public:
    BoxKey(const QString &text) : m_key(text) {}
    BoxKey(const char *text) : m_key(QString::fromUtf8(text)) {}
    explicit BoxKey(quint32 number) : m_key(number) {}

    bool isInteger() const { return std::holds_alternative<quint32>(m_key); }
    quint32 integer() const { return std::get<quint32>(m_key); }
    const QString &text() const { return std::get<QString>(m_key); }
    // Integer keys in decimal.
    QString toString() const;

    std::strong_ordering operator<=>(const BoxKey &other) const;
    bool operator==(const BoxKey &other) const { return m_key == other.m_key; }

private:
    std::variant<quint32, QString> m_key;
};

// A stored record: the adapter's type id and the value it reads and writes.
struct BoxRecord {
    int typeId;
    std::any value;
};

// One value of a box: null, integer, double, boolean, text or a record.
class BoxValue {
public:
    enum class Kind { Null, Integer, Double, Bool, Text, Record };

    BoxValue() = default; // null
    static BoxValue integer(qint64 v) { return BoxValue(Data(v)); }
    static BoxValue real(double v) { return BoxValue(Data(v)); }
    static BoxValue boolean(bool v) { return BoxValue(Data(v)); }
    static BoxValue text(QString v) { return BoxValue(Data(std::move(v))); }
    static BoxValue record(int typeId, std::any value) { return BoxValue(Data(BoxRecord{typeId, std::move(value)})); }

    Kind kind() const { return Kind(m_data.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    // Each accessor gives nothing when the value is of another kind.
    std::optional<qint64> toInteger() const { return get<qint64>(); }
    std::optional<double> toDouble() const { return get<double>(); }
    std::optional<bool> toBool() const { return get<bool>(); }
    std::optional<QString> toText() const { return get<QString>(); }
    const BoxRecord *toRecord() const { return std::get_if<BoxRecord>(&m_data); }
    template<typename T>
    const T *recordAs() const
    {
        const BoxRecord *r = toRecord();
        return r ? std::any_cast<T>(&r->value) : nullptr;
    }

    // "null", "integer", "double", "boolean", "text" or "record <type id>", for error messages.
    QString kindName() const;

private:
    using Data = std::variant<std::monostate, qint64, double, bool, QString, BoxRecord>;
    explicit BoxValue(Data d) : m_data(std::move(d)) {}
    template<typename T>
    std::optional<T> get() const
    {
        if (const T *v = std::get_if<T>(&m_data))
            return *v;
        return std::nullopt;
    }
    Data m_data;
};
