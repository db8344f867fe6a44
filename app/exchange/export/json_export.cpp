/*
 * Builds the whole document in memory and writes it in one go, so a cancelled run stops before the
 * target is opened. One loop fills the entries and counts the tags. The ordered JSON type keeps
 * keys as inserted, so tags stand in the order their first note appears.
 */
#include "exchange/export/json_export.h"

#include "exchange/export/export_set.h"
#include "utils/app_error.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

QString JsonExport::tagOf(const QString &category)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Trimmed first, so outer blanks vanish instead of becoming "_": " a  b " gives "@a_b".
    const QString name = category.trimmed().replace(blanks, QStringLiteral("_"));
    return name.isEmpty() ? QString() : QLatin1Char('@') + name;
}

void JsonExport::write(const ExportSet &set, const QString &path, ChainControl &control)
{
    using Json = nlohmann::ordered_json;
    Json tags = Json::object();
    Json entries = Json::array();
    const qint64 total = set.entries.size();
    control.setProgress(0, total);
    for (qint64 i = 0; i < total; ++i) {
        control.throwIfCancelled();
        const ExportEntry &entry = set.entries.at(i);
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(entry.note->time);
        Json noteTags = Json::array();
        if (const QString tag = tagOf(entry.category); !tag.isEmpty()) {
            const std::string key = tag.toStdString();
            // An unseen tag counts from 0, so its first note makes it 1 and a second makes it 2.
            tags[key] = tags.value(key, 0) + 1;
            noteTags.push_back(key);
        }
        entries.push_back(Json{{"title", entry.note->title.toStdString()},
                               {"body", entry.note->content.toStdString()},
                               {"date", local.toString(QStringLiteral("yyyy-MM-dd")).toStdString()},
                               {"time", local.toString(QStringLiteral("HH:mm")).toStdString()},
                               {"tags", std::move(noteTags)},
                               {"starred", false}});
        control.setProgress(i + 1, total);
    }
    const std::string text = Json{{"tags", std::move(tags)}, {"entries", std::move(entries)}}.dump(
        2, ' ', false, Json::error_handler_t::replace);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.flush())
        throw AppError(QCoreApplication::translate("JsonExport", "无法写入 %1: %2").arg(path, file.errorString()));
}
