#include "note_commands.h"

#include "cli_args.h"
#include "cli_session.h"
#include "json_out.h"
#include "note_fields.h"
#include "note_stream.h"
#include "std_streams.h"

#include "dao/app_db.h"
#include "dao/database/db_worker.h"
#include "dao/database/note_store.h"
#include "dao/note_calendar.h"
#include "dao/note_dao.h"
#include "utils/app_error.h"
#include "platform/clock.h"
#include "utils/await.h"

#include <QDateTime>
#include <QFile>
#include <QStringDecoder>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

// Each command checks its arguments first and hands back the work, so wrong usage never opens
// (or creates) anything in the diary folder. The work gets the session, opened for it.
using Action = std::function<void(CliSession &)>;

NoteDao &dao() { return AppDB::instance().noteDao(); }

// Standard input as UTF-8 text; anything else is refused rather than stored garbled.
QString readStdinText()
{
    if (StdStreams::inputClosed())
        throw UsageError(QStringLiteral("standard input is closed: pipe the content in or give it as an argument"));
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        throw AppError(QStringLiteral("cannot read standard input"));
    const QByteArray bytes = in.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw UsageError(QStringLiteral("standard input is not UTF-8 text"));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// One streamed pass over the table, rows written as they are read: on the read-only connection, or
// on the database thread when the diary was opened in full.
void stream(CliSession &session, const QString &where, const QString &order, const QVariantList &binds = {},
            bool byTime = false)
{
    session.openForReading();
    sqlite3 *direct = session.readConnection();
    QString tail;
    if (byTime && (!direct || hasIndex(direct, AppDB::kNoteTimeIndexName)))
        tail += QStringLiteral(" INDEXED BY ") + QLatin1String(AppDB::kNoteTimeIndexName);
    if (!where.isEmpty())
        tail += QStringLiteral(" WHERE ") + where;
    tail += QStringLiteral(" ORDER BY ") + order;
    if (direct)
        streamNotes(direct, tail, binds);
    else
        awaitFuture(AppDB::instance().worker().run([=](QSqlDatabase &db) { return streamNotes(db, tail, binds); }));
}

// The commands that write open the settings store and the database in full.
void openInFull(CliSession &session)
{
    session.openSettings();
    session.openDatabase();
}

// The orders of the app's lists: live notes newest first (walking the index on `time`), the
// trash and search results in table order.
const QString kNewestFirst = QStringLiteral("time DESC, id DESC");
const QString kTableOrder = QStringLiteral("id");

Note findNote(qint64 id)
{
    if (const std::optional<Note> n = awaitFuture(dao().noteRepository.get(id)))
        return *n;
    throw AppError(QStringLiteral("no note with id %1").arg(id));
}

Action add(const CliArgs &args)
{
    // "-" reads the content from standard input: notes longer than an argument may be.
    const bool fromStdin = args.words.at(0) == QLatin1String("-");
    const QString content = fromStdin ? QString() : args.words.at(0);
    const auto fields = noteFieldOptions(args);
    return [=](CliSession &session) {
        openInFull(session);
        Note note; // id and time are "now", the rest the record's defaults
        note.content = fromStdin ? readStdinText() : content;
        note.title = QStringLiteral("");
        fields(note);
        awaitFuture(dao().insert(note));
        printJsonLine(note.toJson());
    };
}

// Changes the note as the table holds it now, read and written in one job on the database thread
// so nothing written in between is lost, and hands back what was written. AppError for an unknown
// id, or whatever `change` throws, before anything is written.
Note changeNote(qint64 id, const std::function<void(Note &)> &change)
{
    auto written = std::make_shared<Note>(Note::Blank{});
    awaitFuture(dao().noteRepository.edit(id, [written, change](Note &n) {
        change(n);
        *written = n;
    }));
    return *written;
}

Action edit(const CliArgs &args)
{
    const qint64 id = parseInteger(args.words.at(0), "ID");
    const std::optional<QString> body = args.words.size() > 1 ? std::optional(args.words.at(1)) : std::nullopt;
    if (!body && args.values.isEmpty())
        throw UsageError(QStringLiteral("edit needs something to change: an option or CONTENT"));
    const bool fromStdin = body == QLatin1String("-");
    const auto fields = noteFieldOptions(args);
    return [=](CliSession &session) {
        // Standard input first: text it refuses never opens the diary.
        const std::optional<QString> content = fromStdin ? readStdinText() : body;
        openInFull(session);
        const Note note = changeNote(id, [fields, content](Note &n) {
            fields(n);
            if (content)
                n.content = *content;
        });
        printJsonLine(note.toJson());
    };
}

// A local date written YYYY-MM-DD, within the years notes may have.
QDate parseDate(const QString &text, const QString &what)
{
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid() || date.year() < 1900)
        throw UsageError(QStringLiteral("%1 must be a date YYYY-MM-DD within the years 1900 to 9999, got '%2'").arg(what, text));
    return date;
}

// The live notes whose time lies in one of the windows, newest first.
void streamWindows(CliSession &session, const QList<NoteCalendar::Window> &windows)
{
    QStringList ranges;
    QVariantList binds;
    for (const NoteCalendar::Window &w : windows) {
        ranges << QStringLiteral("(time >= ? AND time < ?)");
        binds << w.start << w.end;
    }
    const QString where = ranges.isEmpty() ? QStringLiteral("0")
                                           : QStringLiteral("isRemove = 0 AND (%1)").arg(ranges.join(QStringLiteral(" OR ")));
    // One range walks the index on `time`; the years' ranges are the planner's to join.
    stream(session, where, kNewestFirst, binds, windows.size() == 1);
}

Action list(const CliArgs &args)
{
    const auto category = args.value("category");
    const auto day = args.value("day");
    const bool onThisDay = args.flag("on-this-day");
    if (category && args.flag("trash"))
        throw UsageError("list takes either --trash or --category, not both");
    if (int(bool(category)) + int(args.flag("trash")) + int(bool(day)) + int(onThisDay) > 1)
        throw UsageError("list takes only one of --trash, --category, --day and --on-this-day");
    if (!args.words.isEmpty() && !onThisDay)
        throw UsageError("list takes no words but the DATE of --on-this-day");
    if (day) {
        const QDate date = parseDate(*day, "--day");
        return [date](CliSession &session) { streamWindows(session, {NoteCalendar::dayWindow(date)}); };
    }
    if (onThisDay) {
        const std::optional<QDate> date =
            args.words.isEmpty() ? std::nullopt : std::optional(parseDate(args.words.at(0), "DATE"));
        return [date](CliSession &session) {
            const QDate asked = date.value_or(QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::LocalTime).date());
            // Back to the first year a note may have.
            streamWindows(session, NoteCalendar::onThisDayWindows(asked, 1900));
        };
    }
    if (args.flag("trash"))
        return [](CliSession &session) { stream(session, QStringLiteral("isRemove = 1"), kTableOrder); };
    if (category) {
        const qint64 id = parseInteger(*category, "--category");
        return [id](CliSession &session) {
            stream(session, QStringLiteral("isRemove = 0 AND ifnull(categoryId, -1) = ?"), kNewestFirst, {id});
        };
    }
    return [](CliSession &session) { stream(session, QStringLiteral("isRemove = 0"), kNewestFirst); };
}

Action search(const CliArgs &args)
{
    const QString keywords = args.words.at(0);
    const auto yearText = args.value("year");
    const auto monthText = args.value("month");
    if (bool(yearText) != bool(monthText))
        throw UsageError("search needs both --year and --month, or neither");
    std::optional<int> year;
    std::optional<int> month;
    if (yearText) {
        const qint64 y = parseInteger(*yearText, "--year");
        const qint64 m = parseInteger(*monthText, "--month");
        if (y < 1 || y > 9999)
            throw UsageError(QStringLiteral("--year must be between 1 and 9999, got %1").arg(y));
        if (m < 1 || m > 12)
            throw UsageError(QStringLiteral("--month must be between 1 and 12, got %1").arg(m));
        year = int(y);
        month = int(m);
    }
    return [=](CliSession &session) {
        // Checks the month and logs like the app's search.
        const NoteSearch search(keywords, year, month);
        QStringList where;
        QVariantList binds;
        QString from;
        if (const auto &window = search.window()) {
            // Only that month's rows, found through the index on `time`.
            where << QStringLiteral("time >= ? AND time < ?");
            binds << window->first << window->second;
        }
        // instr on the UTF-8 text finds exactly the substrings QString::contains finds.
        if (!keywords.isEmpty()) {
            where << QStringLiteral("(instr(content, ?) > 0 OR instr(title, ?) > 0)");
            binds << keywords << keywords;
        }
        stream(session, where.join(QStringLiteral(" AND ")), kTableOrder, binds, search.window().has_value());
    };
}

Action trash(const CliArgs &args)
{
    const qint64 id = parseInteger(args.words.at(0), "ID");
    return [id](CliSession &session) {
        openInFull(session);
        Note note = findNote(id);
        note.isRemove = 1;
        awaitFuture(dao().update(note));
        printJsonLine(note.toJson());
    };
}

// The way back from the trash: the note as it is now, with only its trash flag cleared.
Action untrash(const CliArgs &args)
{
    const qint64 id = parseInteger(args.words.at(0), "ID");
    return [id](CliSession &session) {
        openInFull(session);
        const Note note = changeNote(id, [id](Note &n) {
            if (n.isRemove == 0)
                throw AppError(QStringLiteral("note %1 is not in the trash").arg(id));
            n.isRemove = 0;
        });
        printJsonLine(note.toJson());
    };
}

Action purge(const CliArgs &args)
{
    const qint64 id = parseInteger(args.words.at(0), "ID");
    return [id](CliSession &session) {
        openInFull(session);
        const Note note = findNote(id);
        if (awaitFuture(dao().remove(id)) == 0)
            throw AppError(QStringLiteral("no note with id %1").arg(id));
        printJsonLine(note.toJson());
    };
}

} // namespace

bool isNoteCommand(const QString &command)
{
    static const QStringList names{"add", "edit", "list", "search", "trash", "untrash", "purge"};
    return names.contains(command);
}

bool isReadingNoteCommand(const QString &command)
{
    return command == QLatin1String("list") || command == QLatin1String("search");
}

int runNoteCommand(const CliArgs &args, CliSession &session)
{
    Action action;
    if (args.command == QLatin1String("add"))
        action = add(args);
    else if (args.command == QLatin1String("edit"))
        action = edit(args);
    else if (args.command == QLatin1String("list"))
        action = list(args);
    else if (args.command == QLatin1String("search"))
        action = search(args);
    else if (args.command == QLatin1String("trash"))
        action = trash(args);
    else if (args.command == QLatin1String("untrash"))
        action = untrash(args);
    else if (args.command == QLatin1String("purge"))
        action = purge(args);
    else
        throw UsageError(QStringLiteral("unknown command '%1'").arg(args.command));
    action(session);
    return 0;
}
