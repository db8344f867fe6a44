/*
 * Makes one ImportEntry from each Markdown file, taking the details from its front matter and the
 * text from the rest. The folder walk first gathers and sorts the paths, then the files are read
 * one by one, with a cancel check before each and a progress report after it. Picture links are
 * only resolved to source files here; the files are not copied and the links stay as written.
 */
#include "exchange/front_matter.h"
#include "exchange/import/entry_text.h"
#include "exchange/import/readers.h"
#include "exchange/import/source_files.h"
#include "utils/app_error.h"

#include <QDirIterator>
#include <QFileInfo>

namespace {

bool isMarkdown(const QString &name)
{
    return name.endsWith(QLatin1String(".md"), Qt::CaseInsensitive)
           || name.endsWith(QLatin1String(".markdown"), Qt::CaseInsensitive);
}

ImportEntry readFile(const SourceFiles &files, const QString &path)
{
    FrontMatter matter;
    try {
        matter = readFrontMatter(files.text(path));
    } catch (const AppError &e) {
        files.fail(path, e.message());
    }
    ImportEntry entry;
    entry.title = matter.text(QStringLiteral("title"));
    entry.body = matter.body;
    QString date = matter.text(QStringLiteral("date"));
    if (date.isEmpty())
        date = matter.text(QStringLiteral("created"));
    if (!date.isEmpty()) {
        // The file's own time stands in only when both keys are empty. A date that is present but
        // unreadable fails the read instead of being replaced.
        const std::optional<qint64> time = EntryText::parseTime(date);
        if (!time)
            files.fail(path, SourceFiles::tr("date 不是有效的时间: “%1”").arg(date));
        entry.time = *time;
    } else {
        // No date in the file: when the file was last written (copies and archives keep that
        // time, not the time a copy was made).
        entry.time = QFileInfo(path).lastModified().toMSecsSinceEpoch();
    }
    // The category goes in before the tags because ImportWriter makes the note's category from the
    // first tag.
    if (const QString category = matter.text(QStringLiteral("category")); !category.trimmed().isEmpty())
        entry.tags << category.trimmed();
    // Category "Work" with tags "Work" and " Travel " gives "Work", "Travel". The comparison is
    // case-sensitive, so "work" would be kept beside "Work".
    for (const QString &tag : matter.list(QStringLiteral("tags")))
        if (!tag.trimmed().isEmpty() && !entry.tags.contains(tag.trimmed()))
            entry.tags << tag.trimmed();
    entry.mood = Vocabulary::moodFrom(matter.text(QStringLiteral("mood")));
    entry.weather = Vocabulary::weatherFrom(matter.text(QStringLiteral("weather")));
    entry.location = matter.text(QStringLiteral("location")).trimmed();
    const QString folder = QFileInfo(path).absolutePath();
    // Links are resolved against the note's own folder. The link is stored exactly as the body has
    // it, since PictureStage::take() uses it as the key for rewriting; a link that inside()
    // refuses, such as a web address, gets no picture.
    for (const QString &link : EntryText::pictureLinks(entry.body))
        if (const QString file = files.inside(folder, link); !file.isEmpty())
            entry.pictures.append({link, file});
    EntryText::takeTitle(entry.title, entry.body);
    return entry;
}

} // namespace

QList<ImportEntry> Readers::markdown(const SourceFiles &files, const QString &path, const ReadControl &control)
{
    QStringList found;
    if (QFileInfo(path).isDir()) {
        QDirIterator it(path, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // Hidden files and folders are left out at any depth: ".trash/a.md" fails the first
            // test, "notes/.cache/a.md" the second.
            if (isMarkdown(file) && !files.relative(file).startsWith(u'.') && !files.relative(file).contains(QLatin1String("/.")))
                found << file;
        }
        // QDirIterator promises no order, so sorting keeps the result the same from run to run.
        found.sort();
        if (found.isEmpty())
            files.fail(path, SourceFiles::tr("文件夹里没有 Markdown 文件 (.md)"));
    } else {
        found << path;
    }
    QList<ImportEntry> out;
    for (qsizetype i = 0; i < found.size(); ++i) {
        control.checkCancel();
        out.append(readFile(files, found.at(i)));
        control.progress(i + 1, found.size());
    }
    return out;
}
