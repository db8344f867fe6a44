/*
 * Turns Day One journals, either one JSON file or a folder of them, into ImportEntry values.
 * Readers::dayOne picks the journal files, checks the top level of each and hands its entries one
 * by one to readEntry, which appends to a shared result list. The JSON path of a value, such as
 * entries[3].photos[0].md5, travels along so that a message can name the place. Photos are matched
 * in two steps: identifiers to files on disk through photoFile, then the body's picture links to
 * those identifiers.
 */
#include "exchange/import/entry_text.h"
#include "exchange/import/readers.h"
#include "exchange/import/source_files.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QLatin1String kMoment("dayone-moment://");

// Photo files are named by md5, and the entry's type is only a first guess at the suffix. With md5
// "ab12" and type "jpeg" this tries photos/ab12.jpeg, then takes the first file matching ab12.*,
// such as ab12.jpg. The result is empty when nothing fits.
QString photoFile(const SourceFiles &files, const QString &folder, const QString &md5, const QString &type)
{
    // An empty md5 would turn the wildcard below into ".*", which is tied to no particular photo.
    if (md5.isEmpty())
        return {};
    const QString photos = folder + QStringLiteral("/photos");
    if (!type.isEmpty())
        if (QString f = files.inside(photos, md5 + u'.' + type); !f.isEmpty())
            return f;
    // Some exports write "jpeg" in the entry and ".jpg" on the file, or the other way round.
    const QStringList found = QDir(photos).entryList({md5 + QStringLiteral(".*")}, QDir::Files);
    return found.isEmpty() ? QString() : files.inside(photos, found.first());
}

void readEntry(const SourceFiles &files, const QString &path, const nlohmann::json &e, const QString &where,
               QList<ImportEntry> &out)
{
    if (!e.is_object())
        files.fail(path, SourceFiles::tr("%1 应为对象").arg(where));
    ImportEntry entry;
    entry.sourceId = files.string(path, e, "uuid", where + QStringLiteral(".uuid"));
    const QString created = files.string(path, e, "creationDate", where + QStringLiteral(".creationDate"));
    const std::optional<qint64> time = EntryText::parseTime(created);
    // This relies on fail() not returning, since *time is read right after it.
    if (!time)
        files.fail(path, SourceFiles::tr("%1.creationDate 缺少或不是有效的时间: “%2”").arg(where, created));
    entry.time = *time;
    entry.body = files.string(path, e, "text", where + QStringLiteral(".text"));
    entry.tags = files.strings(path, e, "tags", where + QStringLiteral(".tags"));
    files.boolean(path, e, "starred", where + QStringLiteral(".starred")); // checked; the app has no star

    if (const nlohmann::json *loc = files.object(path, e, "location", where + QStringLiteral(".location"))) {
        const QString at = where + QStringLiteral(".location.");
        entry.location = EntryText::joinPlace({files.string(path, *loc, "placeName", at + QStringLiteral("placeName")),
                                               files.string(path, *loc, "localityName", at + QStringLiteral("localityName")),
                                               files.string(path, *loc, "country", at + QStringLiteral("country"))});
        const auto lat = files.number(path, *loc, "latitude", at + QStringLiteral("latitude"));
        const auto lon = files.number(path, *loc, "longitude", at + QStringLiteral("longitude"));
        // Coordinates stand in only when no place name was given, and only as a pair: 52.52 and
        // 13.405 become "52.52000, 13.40500".
        if (entry.location.isEmpty() && lat && lon)
            entry.location = QStringLiteral("%1, %2").arg(*lat, 0, 'f', 5).arg(*lon, 0, 'f', 5);
    }
    if (const nlohmann::json *w = files.object(path, e, "weather", where + QStringLiteral(".weather"))) {
        const QString at = where + QStringLiteral(".weather.");
        entry.weather = Vocabulary::weatherFrom(files.string(path, *w, "weatherCode", at + QStringLiteral("weatherCode")));
        // The description is tried only when the code gave no weather.
        if (!entry.weather)
            entry.weather = Vocabulary::weatherFrom(
                files.string(path, *w, "conditionsDescription", at + QStringLiteral("conditionsDescription")));
        // The result is dropped, as with starred: ImportEntry has no field for a temperature.
        files.number(path, *w, "temperatureCelsius", at + QStringLiteral("temperatureCelsius"));
    }

    QHash<QString, QString> byId;
    if (const nlohmann::json *photos = files.array(path, e, "photos", where + QStringLiteral(".photos"))) {
        int i = 0;
        for (const auto &p : *photos) {
            const QString at = QStringLiteral("%1.photos[%2]").arg(where).arg(i++);
            if (!p.is_object())
                files.fail(path, SourceFiles::tr("%1 应为对象").arg(at));
            const QString id = files.string(path, p, "identifier", at + QStringLiteral(".identifier"));
            const QString file = photoFile(files, QFileInfo(path).absolutePath(),
                                           files.string(path, p, "md5", at + QStringLiteral(".md5")),
                                           files.string(path, p, "type", at + QStringLiteral(".type")));
            // A photo without an identifier or a file stays out of the map. Its link then finds
            // nothing below and is left as it is, without failing the import.
            if (!id.isEmpty() && !file.isEmpty())
                byId.insert(id, file);
        }
    }
    for (const QString &link : EntryText::pictureLinks(entry.body)) {
        if (!link.startsWith(kMoment))
            continue;
        if (const QString file = byId.value(link.mid(kMoment.size())); !file.isEmpty())
            entry.pictures.append({link, file});
    }
    // This comes after the links are gathered because it may cut a heading off the body. The title
    // is still empty here, so the body's first non-blank line supplies it.
    EntryText::takeTitle(entry.title, entry.body);
    out.append(std::move(entry));
}

} // namespace

QList<ImportEntry> Readers::dayOne(const SourceFiles &files, const QString &path, const ReadControl &control)
{
    QStringList journals;
    if (QFileInfo(path).isDir()) {
        // Only the folder's own level is searched, and name order makes the order of the entries
        // repeatable.
        for (const QString &name : QDir(path).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
            journals << QDir(path).filePath(name);
        if (journals.isEmpty())
            files.fail(path, SourceFiles::tr("不是 Day One 导出: 缺少 Journal.json"));
    } else {
        journals << path;
    }
    QList<ImportEntry> out;
    for (const QString &journal : journals) {
        const nlohmann::json root = files.json(journal);
        if (!root.is_object())
            files.fail(journal, SourceFiles::tr("不是 Day One 导出: 顶层应为对象"));
        const nlohmann::json *entries = files.array(journal, root, "entries", QStringLiteral("entries"));
        if (!entries)
            files.fail(journal, SourceFiles::tr("不是 Day One 导出: 缺少 entries"));
        const qint64 total = qint64(entries->size());
        // Progress counts within one journal and starts again for the next: journals of 10 and 5
        // entries report up to 10 of 10, then up to 5 of 5.
        for (qint64 i = 0; i < total; ++i) {
            control.checkCancel();
            readEntry(files, journal, (*entries)[size_t(i)], QStringLiteral("entries[%1]").arg(i), out);
            control.progress(i + 1, total);
        }
    }
    return out;
}
