/*
 * Creates the export folder and writes one file per note, copying pictures as the notes that show
 * them come up. Rewriting a note's links is what triggers the copying, so a picture is in place
 * before the file that links to it is written. Two separate name registers, one for notes and one
 * for pictures, keep names from clashing within each folder. Missing pictures are collected and do
 * not stop the export, while a failed copy or write does.
 */
#include "exchange/export/markdown_export.h"

#include "exchange/export/export_fields.h"
#include "exchange/export/export_set.h"
#include "exchange/export/picture_links.h"
#include "exchange/export/safe_names.h"
#include "exchange/front_matter.h"
#include "exchange/vocabulary.h"
#include "utils/app_error.h"
#include "utils/log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace
{

// NewOnly makes the open fail when the file exists, so a name clash ends in an error and not in
// one note replacing another.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw AppError(QCoreApplication::translate("MarkdownExport", "无法写入 %1: %2").arg(path, file.errorString()));
}

// The pictures copied so far: the diary's name → the name in assets/.
class AssetCopies
{
public:
    AssetCopies(QString from, QString to) : m_from(std::move(from)), m_to(std::move(to)) {}

    // Answers the relative link for a picture, copying it at the first request. Later requests are
    // served from m_copied or m_missing without touching the disk.
    std::optional<QString> link(const QString &name)
    {
        if (const auto it = m_copied.constFind(name); it != m_copied.constEnd())
            return QStringLiteral("assets/") + *it;
        if (m_missing.contains(name))
            return std::nullopt;
        const QString source = m_from + name;
        if (!QFileInfo(source).isFile()) {
            // Said once at the end: a line per note would cost more than the export itself.
            m_missing.insert(name);
            return std::nullopt;
        }
        // The folder is made with the first copy, so an export without pictures has no empty
        // assets folder.
        if (m_copied.isEmpty() && !QDir().mkpath(m_to))
            throw AppError(QCoreApplication::translate("MarkdownExport", "无法创建文件夹 %1").arg(m_to));
        // Blanks and brackets too, so the link needs no angle brackets in any Markdown reader.
        static const QRegularExpression awkward(QStringLiteral("[\\s()\\[\\]<>#%]"));
        // Stem and ending are cleaned apart so that cutting a long stem cannot eat the ending: "my
        // pic(1).png" becomes "my_pic_1_" and "png".
        const QFileInfo info(name);
        QString stem = SafeNames::clean(info.completeBaseName(), 80).replace(awkward, QStringLiteral("_"));
        QString suffix = SafeNames::clean(info.suffix(), 10).replace(awkward, QStringLiteral("_"));
        if (stem.isEmpty())
            stem = QStringLiteral("picture");
        // Different pictures can clean to the same name: after "a b.png" has taken "a_b.png", a
        // picture really called "a_b.png" is copied as "a_b-2.png". That is why the link uses the
        // name given here.
        const QString safe = m_names.take(stem, suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
        if (!QFile::copy(source, m_to + safe))
            throw AppError(QCoreApplication::translate("MarkdownExport", "无法复制图片 %1").arg(source));
        m_copied.insert(name, safe);
        return QStringLiteral("assets/") + safe;
    }
    int count() const { return int(m_copied.size()); }
    int missing() const { return int(m_missing.size()); }

private:
    QString m_from;
    QString m_to;
    SafeNames m_names;
    QHash<QString, QString> m_copied;
    QSet<QString> m_missing;
};

} // namespace

// Title, date, mood and weather are written for every note, even when empty; location and category
// appear only when they have a value. The order of the calls is the order in the file.
QString MarkdownExport::document(const ExportEntry &entry, const QString &body)
{
    const Note &note = *entry.note;
    FrontMatter matter;
    matter.set(QStringLiteral("title"), note.title);
    matter.set(QStringLiteral("date"), ExportFields::isoTime(note.time));
    matter.set(QStringLiteral("mood"), Vocabulary::moodKey(note.mood, note.moodLevel));
    matter.set(QStringLiteral("weather"), Vocabulary::weatherKey(note.weather, note.weatherLevel));
    if (!note.location.isEmpty())
        matter.set(QStringLiteral("location"), note.location);
    if (!entry.category.isEmpty())
        matter.set(QStringLiteral("category"), entry.category);
    matter.body = body;
    return writeFrontMatter(matter);
}

void MarkdownExport::write(const ExportSet &set, const QString &folder, ChainControl &control)
{
    // mkdir makes just the last level and fails on an existing folder, so nothing already there
    // gets mixed with the export.
    if (!QDir().mkdir(folder))
        throw AppError(QCoreApplication::translate("MarkdownExport", "无法创建文件夹 %1").arg(folder));
    const QString dir = folder + QLatin1Char('/');
    AssetCopies assets(set.picturesDir, dir + QStringLiteral("assets/"));
    SafeNames names;
    const qint64 total = set.entries.size();
    control.setProgress(0, total);
    for (qint64 i = 0; i < total; ++i) {
        control.throwIfCancelled();
        const ExportEntry &entry = set.entries.at(i);
        const Note &note = *entry.note;
        QString stem = QDateTime::fromMSecsSinceEpoch(note.time).toString(QStringLiteral("yyyy-MM-dd-HHmm"));
        // A heading that cleans to nothing leaves the bare date and time as the stem, without a
        // trailing "-".
        if (const QString title = SafeNames::clean(ExportFields::heading(note), 60); !title.isEmpty())
            stem += QLatin1Char('-') + title;
        const QString body =
            PictureLinks::rewrite(note.content, [&assets](const QString &name) { return assets.link(name); });
        // Two notes of the same minute and heading get names ending in "-Trip.md" and
        // "-Trip-2.md".
        writeFile(dir + names.take(stem, QStringLiteral(".md")), document(entry, body).toUtf8());
        control.setProgress(i + 1, total);
    }
    qCDebug(lcFiles) << "export: markdown," << total << "notes," << assets.count() << "pictures";
    if (assets.missing() > 0)
        qCWarning(lcFiles) << "export:" << assets.missing() << "pictures shown by notes are not in the diary";
}
