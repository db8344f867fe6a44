/*
 * Turns a JSON document with a top-level "entries" array into ImportEntry values, in array order.
 * SourceFiles parses the text and checks the kind of each field asked for. Its fail() throws, so
 * the first bad entry ends the read and no partial list comes back.
 */
#include "exchange/import/entry_text.h"
#include "exchange/import/readers.h"
#include "exchange/import/source_files.h"

#include <QDateTime>

QList<ImportEntry> Readers::jrnl(const SourceFiles &files, const QString &path, const ReadControl &control)
{
    const nlohmann::json root = files.json(path);
    if (!root.is_object())
        files.fail(path, SourceFiles::tr("不是 jrnl 导出: 顶层应为对象"));
    const nlohmann::json *entries = files.array(path, root, "entries", QStringLiteral("entries"));
    if (!entries)
        files.fail(path, SourceFiles::tr("不是 jrnl 导出: 缺少 entries"));
    QList<ImportEntry> out;
    const qint64 total = qint64(entries->size());
    for (qint64 i = 0; i < total; ++i) {
        control.checkCancel();
        const nlohmann::json &e = (*entries)[size_t(i)];
        const QString where = QStringLiteral("entries[%1]").arg(i);
        if (!e.is_object())
            files.fail(path, SourceFiles::tr("%1 应为对象").arg(where));
        ImportEntry entry;
        entry.title = files.string(path, e, "title", where + QStringLiteral(".title"));
        entry.body = files.string(path, e, "body", where + QStringLiteral(".body"));
        // jrnl writes local wall-clock times.
        const QString date = files.string(path, e, "date", where + QStringLiteral(".date"));
        const QString clock = files.string(path, e, "time", where + QStringLiteral(".time"));
        const QDate d = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
        // The length of the clock picks its format: "09:30" has 5 characters and is read as HH:mm,
        // "09:30:15" has 8 and is read as HH:mm:ss. An absent time means midnight.
        const QTime t = clock.isEmpty() ? QTime(0, 0) : QTime::fromString(clock, clock.size() > 5 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
        // An absent date arrives here as an empty string, which parses to an invalid QDate and
        // fails.
        if (!d.isValid() || d.year() < 1900 || d.year() > 9999)
            files.fail(path, SourceFiles::tr("%1.date 缺少或不是有效的日期: “%2”").arg(where, date));
        if (!t.isValid())
            files.fail(path, SourceFiles::tr("%1.time 不是有效的时刻: “%2”").arg(where, clock));
        entry.time = QDateTime(d, t).toMSecsSinceEpoch();
        for (QString tag : files.strings(path, e, "tags", where + QStringLiteral(".tags"))) {
            // One leading '@' goes: "@work" becomes "work", while a lone "@" becomes empty and is
            // not kept.
            if (tag.startsWith(u'@'))
                tag.remove(0, 1);
            if (!tag.isEmpty())
                entry.tags << tag;
        }
        // Called for its check alone: a "starred" of another kind than boolean fails the read.
        files.boolean(path, e, "starred", where + QStringLiteral(".starred"));
        EntryText::takeTitle(entry.title, entry.body);
        out.append(std::move(entry));
        control.progress(i + 1, total);
    }
    return out;
}
