#include "cloud/restore_plan.h"

#include "model/json_field.h"
#include "utils/app_error.h"
#include "utils/log.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// The format nests five deep (top, tables, table, data, record); a little room for additions.
constexpr int kMaxDepth = 8;
// A string as written may escape each character in six bytes; decoded it takes up to three per
// UTF-16 unit. Nothing in the format is longer than a note's content.
constexpr qint64 kMaxRawString = 6 * qint64(json_field::kContentMax);
constexpr size_t kMaxDecodedString = 3 * size_t(json_field::kContentMax);
// Far above a diary of 100,000 long notes; parsed in memory, so bounded.
constexpr qint64 kMaxJsonBytes = 512LL * 1024 * 1024;

struct TooLong {};

// One pass over the bytes before any parsing: a hostile nesting or string costs nothing but this.
void checkShape(const QByteArray &bytes)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    qint64 stringBytes = 0;
    for (const char c : bytes) {
        if (inString) {
            if (++stringBytes > kMaxRawString)
                throw AppError(
                    QCoreApplication::translate("RestorePlan", "备份文件已损坏: data.json 中有一段超过 %1 个字符的文字")
                        .arg(json_field::kContentMax));
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            stringBytes = 0;
        } else if (c == '{' || c == '[') {
            if (++depth > kMaxDepth)
                throw AppError(QCoreApplication::translate("RestorePlan", "备份文件已损坏: data.json 嵌套超过 %1 层")
                                   .arg(kMaxDepth));
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
}

// The parser's words without the bytes it last read, which may be a piece of a note.
QString parserWords(const char *what)
{
    static const QRegularExpression lastRead(QStringLiteral("; last read: '.*?'(?=;|$)"));
    return QString::fromUtf8(what).remove(lastRead);
}

template<typename Record>
QList<Record> buildTable(const Json &rows, const char *table)
{
    if (!rows.is_array())
        throw AppError(
            QCoreApplication::translate("RestorePlan", "data.json 中 %1 表的 data 不是数组").arg(QLatin1String(table)));
    QList<Record> records;
    records.reserve(qsizetype(rows.size()));
    QSet<qint64> ids;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Json &row = rows[i];
        if (!row.is_object())
            throw AppError(QCoreApplication::translate("RestorePlan", "data.json 中 %1 表第 %2 条不是对象")
                               .arg(QLatin1String(table))
                               .arg(i + 1));
        try {
            records.append(Record::fromJson(row));
        } catch (const std::exception &e) {
            throw AppError(QCoreApplication::translate("RestorePlan", "data.json 中 %1 表第 %2 条: %3")
                               .arg(QLatin1String(table))
                               .arg(i + 1)
                               .arg(QString::fromUtf8(e.what())));
        }
        if (ids.contains(records.last().id))
            throw AppError(QCoreApplication::translate("RestorePlan", "data.json 中 %1 表有重复的 id: %2")
                               .arg(QLatin1String(table))
                               .arg(records.last().id));
        ids.insert(records.last().id);
    }
    return records;
}

// "image/<name>" when the cover lies directly in a diary's picture folder (".../assets/image/"),
// written with "/" or "\\", else empty.
QString imageRelative(const QString &cover)
{
    QString path = cover;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QLatin1String kPictures("/assets/image/");
    const qsizetype at = path.lastIndexOf(kPictures);
    if (at < 0)
        return {};
    const QString name = path.mid(at + kPictures.size());
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..") || name == QLatin1String("."))
        return {};
    return QStringLiteral("image/") + name;
}

} // namespace

RestorePlan RestorePlan::read(const QString &jsonPath)
{
    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QCoreApplication::translate("RestorePlan", "无法读取 %1: %2")
                           .arg(QFileInfo(jsonPath).fileName(), file.errorString()));
    if (file.size() > kMaxJsonBytes)
        throw AppError(
            QCoreApplication::translate("RestorePlan", "data.json 太大(超过 %1 MB), 已拒绝").arg(kMaxJsonBytes >> 20));
    return parse(file.readAll());
}

RestorePlan RestorePlan::parse(const QByteArray &bytes)
{
    checkShape(bytes);
    Json top;
    try {
        // Stops at the first string longer than any field may be, before more is built.
        top = Json::parse(bytes.constData(), bytes.constData() + bytes.size(),
                          [](int, Json::parse_event_t event, Json &parsed) {
                              if (event == Json::parse_event_t::value && parsed.is_string() &&
                                  parsed.get_ref<const std::string &>().size() > kMaxDecodedString)
                                  throw TooLong{};
                              return true;
                          });
    } catch (const TooLong &) {
        throw AppError(
            QCoreApplication::translate("RestorePlan", "备份文件已损坏: data.json 中有一段超过 %1 个字符的文字")
                .arg(json_field::kContentMax));
    } catch (const std::exception &e) {
        qCWarning(lcBackup).noquote() << "data.json does not parse:" << parserWords(e.what());
        throw AppError(QCoreApplication::translate("RestorePlan", "备份文件已损坏"));
    }
    if (!top.is_object() || !top.contains("tables") || !top["tables"].is_array())
        throw AppError(QCoreApplication::translate("RestorePlan", "data.json 缺少 tables 数组"));

    RestorePlan plan;
    for (const Json &table : top["tables"]) {
        if (table.is_null())
            continue;
        if (!table.is_object())
            throw AppError(QCoreApplication::translate("RestorePlan", "data.json 的 tables 中有不是对象的元素"));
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
        // Also when the old path still exists (another diary on this machine): the restored
        // diary must show its own copy, which stays when the other one goes.
        const QString relative = imageRelative(c.categoryCover);
        if (!relative.isEmpty() && QFileInfo(newAssetsContent + QLatin1Char('/') + relative).isFile())
            c.categoryCover = assetsDir + relative;
    }
}
