/*
 * Orders box keys and names keys and value kinds for display.
 */
#include "dao/box/box_value.h"

// Integer key 7 and text key "7" print alike, though they are different keys.
QString BoxKey::toString() const { return isInteger() ? QString::number(integer()) : text(); }

std::strong_ordering BoxKey::operator<=>(const BoxKey &other) const
{
    // The variant index decides first: integers are 0, texts 1. Integer 9 sorts before 10, but
    // text "10" before "9".
    if (m_key.index() != other.m_key.index())
        return m_key.index() <=> other.m_key.index();
    if (isInteger())
        return integer() <=> other.integer();
    const int c = text().compare(other.text());
    return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

QString BoxValue::kindName() const
{
    switch (kind()) {
    case Kind::Null:
        return QStringLiteral("null");
    case Kind::Integer:
        return QStringLiteral("integer");
    case Kind::Double:
        return QStringLiteral("double");
    case Kind::Bool:
        return QStringLiteral("boolean");
    case Kind::Text:
        return QStringLiteral("text");
    case Kind::Record:
        return QStringLiteral("record %1").arg(toRecord()->typeId);
    }
    return QString();
}
