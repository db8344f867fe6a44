#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// Typed reads from a decoded archive object; a missing or mistyped key throws std::invalid_argument.
namespace json_field {
qint64 integer(const nlohmann::ordered_json &map, const char *key);
QString text(const nlohmann::ordered_json &map, const char *key);
// Absent or null gives std::nullopt; another wrong kind still throws.
std::optional<qint64> optionalInteger(const nlohmann::ordered_json &map, const char *key);
std::optional<QString> optionalText(const nlohmann::ordered_json &map, const char *key);
std::string utf8(const QString &s);
} // namespace json_field
