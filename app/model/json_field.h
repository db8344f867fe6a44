#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// Typed reads from a decoded archive object; a missing or mistyped key, or a text longer than its
// cap (in UTF-16 units, as Qt's editors count), throws std::invalid_argument.
namespace json_field {
// What the editor holds: a title (or any one-line text) up to QLineEdit's 32,767 characters, a
// note's content up to 4 Mi characters (some 2,000 printed pages).
constexpr qsizetype kLineMax = 32767;
constexpr qsizetype kContentMax = 4 * 1024 * 1024;
constexpr qsizetype kNoCap = -1;

qint64 integer(const nlohmann::ordered_json &map, const char *key);
QString text(const nlohmann::ordered_json &map, const char *key, qsizetype maxChars = kNoCap);
// Absent or null gives std::nullopt; another wrong kind still throws.
std::optional<qint64> optionalInteger(const nlohmann::ordered_json &map, const char *key);
std::optional<QString> optionalText(const nlohmann::ordered_json &map, const char *key, qsizetype maxChars = kNoCap);
std::string utf8(const QString &s);
} // namespace json_field
