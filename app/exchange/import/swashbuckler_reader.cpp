/*
 * Reads JSON files that hold either one entry or an array of them, and ties each entry to its
 * pictures. An index of the media files by name is built once and shared by all the entries,
 * because links may carry folders that do not exist in the source. readEntry() checks and converts
 * one entry and appends it to the common list. Every JSON file found must hold entries: a failed
 * check throws and ends the whole read.
 */
#include "exchange/import/entry_text.h"
#include "exchange/import/readers.h"
#include "exchange/import/source_files.h"

#include <QDirIterator>
#include <QFileInfo>

namespace {

// Media files by their name, for links the entry writes with a path of the phone's.
QHash<QString, QString> mediaByName(const SourceFiles &files, const QString &root)
{
    QHash<QString, QString> out;
    QDirIterator it(root, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // JSON files are entries, not media. inside() applies the same path checks here as for a
        // direct link, so the index cannot bring back a file that they refuse. Of two files with
        // one name, the one visited last is kept.
        if (!file.endsWith(QLatin1String(".json"), Qt::CaseInsensitive) && !files.inside(root, files.relative(file)).isEmpty())
            out.insert(QFileInfo(file).fileName(), file);
    }
    return out;
}

void readEntry(const SourceFiles &files, const QString &path, const nlohmann::json &e, const QString &where,
               const QHash<QString, QString> &media, QList<ImportEntry> &out)
{
    if (!e.is_object())
        files.fail(path, SourceFiles::tr("%1 应为对象").arg(where.isEmpty() ? SourceFiles::tr("日记") : where));
    // For an array item `where` is "[2]" and a field is reported as "[2].Title"; for a file with a
    // single entry it is empty and the field is just "Title".
    const QString at = where.isEmpty() ? QString() : where + u'.';
    ImportEntry entry;
    entry.sourceId = files.string(path, e, "Id", at + QStringLiteral("Id"));
    const QString created = files.string(path, e, "CreateTime", at + QStringLiteral("CreateTime"));
    const std::optional<qint64> time = EntryText::parseTime(created);
    if (!time)
        files.fail(path, SourceFiles::tr("%1CreateTime 缺少或不是有效的时间: “%2”").arg(at, created));
    entry.time = *time;
    entry.title = files.string(path, e, "Title", at + QStringLiteral("Title"));
    entry.body = files.string(path, e, "Content", at + QStringLiteral("Content"));
    entry.mood = Vocabulary::moodFrom(files.string(path, e, "Mood", at + QStringLiteral("Mood")));
    entry.weather = Vocabulary::weatherFrom(files.string(path, e, "Weather", at + QStringLiteral("Weather")));
    entry.location = files.string(path, e, "Location", at + QStringLiteral("Location")).trimmed();
    // Tags may be plain strings or objects, whose "Name" is then taken.
    entry.tags = files.strings(path, e, "Tags", at + QStringLiteral("Tags"), "Name");
    QStringList resources = files.strings(path, e, "Resources", at + QStringLiteral("Resources"), "ResourceUri");
    const QString root = files.root();
    // The link is tried as a path under the root first, then by its last part:
    // "/storage/app/a.jpg" is absolute, so inside() refuses it and "a.jpg" is looked up in
    // `media`. Empty means neither way found a file.
    auto resolve = [&](const QString &link) {
        QString file = files.inside(root, link);
        if (file.isEmpty())
            file = media.value(QFileInfo(link).fileName());
        return file;
    };
    for (const QString &link : EntryText::pictureLinks(entry.body))
        if (const QString file = resolve(link); !file.isEmpty())
            entry.pictures.append({link, file});
    // A resource the text does not show is added below it, so no picture is left behind.
    for (const QString &res : resources) {
        const QString file = resolve(res);
        // Resources without a file are skipped so that no dead link is added. The links are read
        // again on each round because the body grows inside this loop.
        if (file.isEmpty() || EntryText::pictureLinks(entry.body).contains(res))
            continue;
        entry.body += QStringLiteral("\n\n![](") + res + u')';
        // The link must be the same text as the one just written into the body, since
        // PictureStage::take() finds what to rewrite by it.
        entry.pictures.append({res, file});
    }
    EntryText::takeTitle(entry.title, entry.body);
    out.append(std::move(entry));
}

} // namespace

QList<ImportEntry> Readers::swashbuckler(const SourceFiles &files, const QString &path, const ReadControl &control)
{
    QStringList found;
    if (QFileInfo(path).isDir()) {
        QDirIterator it(path, {QStringLiteral("*.json")}, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        found.sort();
        if (found.isEmpty())
            files.fail(path, SourceFiles::tr("不是 SwashbucklerDiary 导出: 没有 JSON 文件"));
    } else {
        found << path;
    }
    // Built from the root, not from `path`, so that the pictures are found even when `path` is a
    // single JSON file.
    const QHash<QString, QString> media = mediaByName(files, files.root());
    QList<ImportEntry> out;
    for (qsizetype i = 0; i < found.size(); ++i) {
        control.checkCancel();
        const nlohmann::json doc = files.json(found.at(i));
        if (doc.is_array()) {
            // The index goes into the error place, so a fault in the third item is reported under
            // "[2]".
            for (size_t k = 0; k < doc.size(); ++k)
                readEntry(files, found.at(i), doc[k], QStringLiteral("[%1]").arg(k), media, out);
        } else {
            readEntry(files, found.at(i), doc, QString(), media, out);
        }
        // Progress counts files, not entries: an array of 300 entries is one step, and cancelling
        // takes effect only between files.
        control.progress(i + 1, found.size());
    }
    return out;
}
