/*
 * Builds category records and converts them to and from JSON. Both factories start from the Blank
 * constructor, so no clock is read, and then set all ten fields. toJson() writes the same ten keys
 * that fromJson() reads, so a field added to one must be added to the other, and toString() is
 * that JSON as text.
 */
#include "model/category.h"

#include "model/json_field.h"
#include "platform/clock.h"

// Two separate clock reads, so id and time can differ slightly.
Category::Category() : id(nowMs()), time(nowMs()) {}

Category Category::from(qint64 id, QString categoryName, QString categoryCover, QString categoryDesc, int noteCount,
                        qint64 bgColor, int isDefault, int isLock, qint64 time, qint64 parentCategoryId)
{
    Category c{Blank{}};
    c.id = id;
    c.categoryName = std::move(categoryName);
    c.categoryCover = std::move(categoryCover);
    c.categoryDesc = std::move(categoryDesc);
    c.noteCount = noteCount;
    c.bgColor = bgColor;
    c.isDefault = isDefault;
    c.isLock = isLock;
    c.time = time;
    c.parentCategoryId = parentCategoryId;
    return c;
}

Category Category::fromJson(const nlohmann::ordered_json &map)
{
    using namespace json_field;
    Category c{Blank{}};
    c.id = integer(map, "id");
    c.categoryName = text(map, "categoryName", kLineMax);
    // Only the cover may be absent or null, and it then becomes a null string; the other keys
    // throws std::invalid_argument in that case.
    c.categoryCover = optionalText(map, "categoryCover", kLineMax).value_or(QString());
    c.categoryDesc = text(map, "categoryDesc", kLineMax);
    c.noteCount = int(integer(map, "noteCount"));
    c.bgColor = integer(map, "bgColor");
    c.isDefault = int(integer(map, "isDefault"));
    c.isLock = int(integer(map, "isLock"));
    c.time = integer(map, "time");
    c.parentCategoryId = integer(map, "parentCategoryId");
    return c;
}

nlohmann::ordered_json Category::toJson() const
{
    using json_field::utf8;
    // ordered_json keeps the order of these assignments in the output.
    nlohmann::ordered_json j;
    j["id"] = id;
    j["categoryName"] = utf8(categoryName);
    j["categoryCover"] = utf8(categoryCover);
    j["categoryDesc"] = utf8(categoryDesc);
    j["noteCount"] = noteCount;
    j["bgColor"] = bgColor;
    j["isDefault"] = isDefault;
    j["isLock"] = isLock;
    j["time"] = time;
    j["parentCategoryId"] = parentCategoryId;
    return j;
}

// dump() without an indent gives a single line.
QString Category::toString() const { return QString::fromStdString(toJson().dump()); }
