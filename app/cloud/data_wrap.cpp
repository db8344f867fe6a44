/*
 * Builds the JSON text of a backup. Each wrap turns its rows into an object with a name and a data
 * array, getTablesJson sets both under one top-level object, and encode writes that as a single
 * line. The ordered JSON type keeps keys in insertion order, so the order of the statements here
 * is the order in the file.
 */
#include "cloud/data_wrap.h"

#include "model/json_field.h"

#include <QSysInfo>

nlohmann::ordered_json DataNoteWrap::toJson() const
{
    // Made an array explicitly, so that a table without rows is written as [] and not as null.
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const Note &n : data)
        rows.push_back(n.toJson());
    return {{"name", json_field::utf8(name)}, {"data", std::move(rows)}};
}

nlohmann::ordered_json DataCategoryWrap::toJson() const
{
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const Category &c : data)
        rows.push_back(c.toJson());
    return {{"name", json_field::utf8(name)}, {"data", std::move(rows)}};
}

QString BackupData::platformName()
{
#if defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#elif defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_ANDROID)
    return QStringLiteral("android");
#elif defined(Q_OS_IOS)
    return QStringLiteral("ios");
#else
    return QStringLiteral("linux");
#endif
}

nlohmann::ordered_json BackupData::getTablesJson(const QList<Note> &notes, const QList<Category> &categories)
{
    DataNoteWrap noteWrap;
    // QList is implicitly shared, so filling the wraps copies no rows.
    noteWrap.data = notes;
    DataCategoryWrap categoryWrap;
    categoryWrap.data = categories;
    nlohmann::ordered_json top;
    top["version"] = 2;
    top["platform"] = json_field::utf8(platformName());
    top["tables"] = nlohmann::ordered_json::array({noteWrap.toJson(), categoryWrap.toJson()});
    return top;
}

std::string BackupData::encode(const nlohmann::ordered_json &tables)
{
    // Text from QString is valid UTF-8 already; replace keeps a stray byte from failing a backup.
    return tables.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
