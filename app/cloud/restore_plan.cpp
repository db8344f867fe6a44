#include "cloud/restore_plan.h"

#include "utils/app_error.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

template<typename Record>
QList<Record> buildTable(const Json &rows, const char *table)
{
    if (!rows.is_array())
        throw AppError(QStringLiteral("data.json 中 %1 表的 data 不是数组").arg(QLatin1String(table)));
    QList<Record> records;
    records.reserve(qsizetype(rows.size()));
    QSet<qint64> ids;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Json &row = rows[i];
        if (!row.is_object())
            throw AppError(QStringLiteral("data.json 中 %1 表第 %2 条不是对象").arg(QLatin1String(table)).arg(i + 1));
        try {
            records.append(Record::fromJson(row));
        } catch (const std::exception &e) {
            throw AppError(QStringLiteral("data.json 中 %1 表第 %2 条: %3")
                               .arg(QLatin1String(table))
                               .arg(i + 1)
                               .arg(QString::fromUtf8(e.what())));
        }
        if (ids.contains(records.last().id))
            throw AppError(QStringLiteral("data.json 中 %1 表有重复的 id: %2").arg(QLatin1String(table)).arg(records.last().id));
        ids.insert(records.last().id);
    }
    return records;
}

// The part of a cover path after its last "image" folder, or empty.
QString imageRelative(const QString &cover)
{
    QString path = cover;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype at = path.lastIndexOf(QLatin1String("/image/"));
    if (at < 0)
        return {};
    const QString name = path.mid(at + 7);
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".."))
        return {};
    return QStringLiteral("image/") + name;
}

} // namespace

RestorePlan RestorePlan::read(const QString &jsonPath)
{
    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法读取 %1: %2").arg(QFileInfo(jsonPath).fileName(), file.errorString()));
    return parse(file.readAll());
}

RestorePlan RestorePlan::parse(const QByteArray &bytes)
{
    Json top;
    try {
        top = Json::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (const std::exception &e) {
        throw AppError(QStringLiteral("data.json 不是有效的 JSON: %1").arg(QString::fromUtf8(e.what())));
    }
    if (!top.is_object() || !top.contains("tables") || !top["tables"].is_array())
        throw AppError(QStringLiteral("data.json 缺少 tables 数组"));

    RestorePlan plan;
    for (const Json &table : top["tables"]) {
        if (table.is_null())
            continue;
        if (!table.is_object())
            throw AppError(QStringLiteral("data.json 的 tables 中有不是对象的元素"));
        const auto name = table.find("name");
        const auto data = table.find("data");
        if (name == table.end() || !name->is_string() || data == table.end() || data->is_null())
            continue;
        // A later table of the same name wins, as replacing the table twice would.
        if (*name == "note")
            plan.notes = buildTable<Note>(*data, "note");
        else if (*name == "category")
            plan.categories = buildTable<Category>(*data, "category");
    }
    return plan;
}

void RestorePlan::relinkCovers(const QString &newAssetsContent, const QString &assetsDir)
{
    if (!categories)
        return;
    for (Category &c : *categories) {
        if (c.categoryCover.isEmpty() || c.categoryCover.startsWith(QLatin1String("http")) ||
            QFileInfo::exists(c.categoryCover))
            continue;
        const QString relative = imageRelative(c.categoryCover);
        if (!relative.isEmpty() && QFileInfo(newAssetsContent + QLatin1Char('/') + relative).isFile())
            c.categoryCover = assetsDir + relative;
    }
}
