#pragma once

#include <QString>

#include <optional>
#include <type_traits>

// Small generic records that carry drop-down entries, vocabulary entries, chart entries and
// caption lines: a pair (`FunctionInfo`), a triple (`FunctionInfo2`) and a quadruple
// (`FunctionInfo3`). Their text forms feed log lines.

namespace function_info_detail {
template <typename T>
QString text(const T &v)
{
    if constexpr (std::is_same_v<T, QString>)
        return v;
    else if constexpr (std::is_same_v<T, bool>)
        return v ? QStringLiteral("true") : QStringLiteral("false");
    else if constexpr (std::is_arithmetic_v<T>)
        return QString::number(v);
    else if constexpr (std::is_convertible_v<T, QString>)
        return QString(v);
    else if constexpr (requires { v.has_value(); *v; })
        return v.has_value() ? text(*v) : QStringLiteral("null");
    else
        return v.toString();
}
} // namespace function_info_detail

// A pair (key, value): a drop-down entry (DropdownItem) or a chart bar (ChartEntry).
template <typename K, typename V>
struct FunctionInfo {
    K key;
    V value;

    QString toString() const
    {
        using function_info_detail::text;
        return QStringLiteral("FunctionInfo{key: ") + text(key) + QStringLiteral(", value: ") + text(value) +
               QLatin1Char('}');
    }
    bool operator==(const FunctionInfo &) const = default;
};

// A triple: a mood or weather vocabulary entry (MoodEntry, WeatherEntry).
template <typename K, typename V, typename V2>
struct FunctionInfo2 {
    K key;
    V value;
    V2 value2;

    QString toString() const
    {
        using function_info_detail::text;
        return QStringLiteral("FunctionInfo2{key: ") + text(key) + QStringLiteral(", value: ") + text(value) +
               QStringLiteral(", value2: ") + text(value2) + QLatin1Char('}');
    }
    bool operator==(const FunctionInfo2 &) const = default;
};

// A quadruple: a caption line (a key and three texts).
template <typename K, typename V, typename V2, typename V3>
struct FunctionInfo3 {
    K key;
    V value;
    V2 value2;
    V3 value3;

    QString toString() const
    {
        using function_info_detail::text;
        return QStringLiteral("FunctionInfo3{key: ") + text(key) + QStringLiteral(", value: ") + text(value) +
               QStringLiteral(", value2: ") + text(value2) + QStringLiteral(", value3: ") + text(value3) +
               QLatin1Char('}');
    }
    bool operator==(const FunctionInfo3 &) const = default;
};
