/*
 * Reads a folder of monthly YAML files and makes at most one ImportEntry per day. The year and
 * month come from the file name and the day from the key in the file's top-level mapping. Within a
 * day, "text" becomes the body, and the other named keys become tags, with their items written
 * below the text. Bad YAML, an impossible date or a day of the wrong shape throws through
 * SourceFiles::fail() and ends the whole read.
 */
#include "exchange/import/entry_text.h"
#include "exchange/import/readers.h"
#include "exchange/import/source_files.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <yaml-cpp/yaml.h>

namespace {

QString scalar(const YAML::Node &n) { return n.IsScalar() ? QString::fromStdString(n.Scalar()) : QString(); }

// Keys of a category's mapping ("Tags: {trip: null}"); a lone scalar counts as one key.
QStringList keysOf(const YAML::Node &n)
{
    // "{trip: null, family: null}" gives "trip" and "family", and the scalar "trip" gives "trip".
    // A list or a null gives nothing.
    QStringList out;
    if (n.IsMap()) {
        for (const auto &kv : n)
            if (kv.first.IsScalar())
                out << scalar(kv.first);
    } else if (n.IsScalar()) {
        out << scalar(n);
    }
    return out;
}

} // namespace

const QRegularExpression &Readers::redNotebookMonth()
{
    static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{2})\\.txt$"));
    return re;
}

QList<ImportEntry> Readers::redNotebook(const SourceFiles &files, const QString &path, const ReadControl &control)
{
    QStringList months;
    // The glob only narrows the listing; the pattern decides, so "notes.txt" is passed over.
    // Sorting by name also sorts by time, because year and month have fixed widths.
    for (const QString &name : QDir(path).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
        if (Readers::redNotebookMonth().match(name).hasMatch())
            months << QDir(path).filePath(name);
    if (months.isEmpty())
        files.fail(path, SourceFiles::tr("不是 RedNotebook 数据文件夹: 没有 YYYY-MM.txt 月份文件"));

    QList<ImportEntry> out;
    qint64 done = 0;
    for (const QString &file : months) {
        control.checkCancel();
        const auto m = Readers::redNotebookMonth().match(QFileInfo(file).fileName());
        const int year = m.captured(1).toInt();
        const int month = m.captured(2).toInt();
        YAML::Node root;
        try {
            root = YAML::Load(files.text(file).toStdString());
        } catch (const YAML::Exception &e) {
            // The parser counts lines from 0, hence the + 1. An AppError from files.text() is not
            // caught here and already names the file.
            files.fail(file, SourceFiles::tr("不是有效的 YAML (第 %1 行): %2").arg(e.mark.line + 1).arg(QString::fromStdString(e.msg)));
        }
        // An empty file loads as a null node: a month without entries, not an error.
        if (root.IsNull())
            continue;
        if (!root.IsMap())
            files.fail(file, SourceFiles::tr("应为“日: {text: …}”的列表"));
        for (const auto &day : root) {
            bool ok = false;
            const int dayNumber = scalar(day.first).toInt(&ok);
            // A key that is not a number is passed as day 0, which no month has. Day 30 in
            // "2024-02.txt" is refused by the same validity check.
            const QDate date(year, month, ok ? dayNumber : 0);
            if (!ok || !date.isValid())
                files.fail(file, SourceFiles::tr("“%1” 不是这个月的日期").arg(scalar(day.first)));
            if (!day.second.IsMap())
                files.fail(file, SourceFiles::tr("%1 日的内容应为对象").arg(dayNumber));
            ImportEntry entry;
            // Collected apart from the body because "text" may come after the categories in the
            // mapping, and its assignment would overwrite anything already added.
            QStringList categoryLines;
            for (const auto &kv : day.second) {
                const QString key = scalar(kv.first);
                if (key == u"text") {
                    if (!kv.second.IsScalar() && !kv.second.IsNull())
                        files.fail(file, SourceFiles::tr("%1 日的 text 应为文字").arg(dayNumber));
                    entry.body = scalar(kv.second);
                } else if (key.compare(u"tags", Qt::CaseInsensitive) == 0) {
                    // "Tags" is matched in any case and its keys become tags themselves; unlike
                    // other categories, it adds no lines to the body.
                    entry.tags << keysOf(kv.second);
                } else if (!key.isEmpty()) {
                    // Any other key is a category with its entries; the category becomes a tag,
                    // its entries stay readable under the text.
                    entry.tags << key;
                    for (const QString &item : keysOf(kv.second))
                        categoryLines << key + QStringLiteral(": ") + item;
                }
            }
            // Text "Ran home" with "Ideas: {new bike: null}" gives "Ran home", a blank line, then
            // "Ideas: new bike". Without text the lines start the body.
            if (!categoryLines.isEmpty())
                entry.body += (entry.body.isEmpty() ? QString() : QStringLiteral("\n\n")) + categoryLines.join(u'\n');
            // Tested after the category lines are added, so a day with categories but no text is
            // kept, while one with only tags is dropped.
            if (entry.body.trimmed().isEmpty())
                continue;
            // RedNotebook keeps days, not times: the day's start in the machine's zone.
            entry.time = QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch();
            EntryText::takeTitle(entry.title, entry.body);
            out.append(std::move(entry));
        }
        control.progress(++done, months.size());
    }
    return out;
}
