/*
 * Reads typed values out of a JSON object and refuses what does not fit. The required readers wrap
 * the optional ones, which share one lookup that treats an absent key and a null alike; only the
 * required form turns that case into an error.
 */
#include "model/json_field.h"

#include <stdexcept>

namespace json_field {

namespace {
// Never returns, so a reader with a return value can end in a call to it.
[[noreturn]] void bad(const char *key, const char *kind)
{
    throw std::invalid_argument(std::string("key \"") + key + "\" must be " + kind);
}
const nlohmann::ordered_json *find(const nlohmann::ordered_json &map, const char *key)
{
    // Checked first, so an array or a number is reported as a bad record, not as a missing key.
    if (!map.is_object())
        throw std::invalid_argument("record is not an object");
    auto it = map.find(key);
    return it == map.end() || it->is_null() ? nullptr : &*it;
}
} // namespace

std::optional<qint64> optionalInteger(const nlohmann::ordered_json &map, const char *key)
{
    const auto *v = find(map, key);
    if (!v)
        return std::nullopt;
    // A number written as 3.0 is refused too, as the parser holds it as floating point.
    if (!v->is_number_integer())
        bad(key, "an integer");
    return v->get<qint64>();
}

std::optional<QString> optionalText(const nlohmann::ordered_json &map, const char *key, qsizetype maxChars)
{
    const auto *v = find(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        bad(key, "a text");
    QString s = QString::fromStdString(v->get_ref<const std::string &>());
    // A negative cap such as kNoCap turns the check off; a text exactly as long as the cap passes.
    if (maxChars >= 0 && s.size() > maxChars)
        throw std::invalid_argument(std::string("key \"") + key + "\" is longer than " + std::to_string(maxChars) +
                                    " characters");
    return s;
}

qint64 integer(const nlohmann::ordered_json &map, const char *key)
{
    if (auto v = optionalInteger(map, key))
        return *v;
    bad(key, "an integer");
}

QString text(const nlohmann::ordered_json &map, const char *key, qsizetype maxChars)
{
    if (auto v = optionalText(map, key, maxChars))
        return *v;
    bad(key, "a text");
}

std::string utf8(const QString &s)
{
    // The size is passed along so that a null character inside the text does not cut it short.
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

} // namespace json_field
