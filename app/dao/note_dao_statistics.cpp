// The statistics queries of NoteDao: one read of the live notes' times, moods and lengths, then
// pure computation (dao/note_statistics.*).
#include "dao/note_dao.h"

#include "dao/database/db_worker.h"
#include "dao/database/note_store.h"
#include "platform/clock.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

constexpr qint64 kDayMs = 86400000;

// The content comes as its UTF-8 bytes and is measured here without decoding it (SQLite's
// length() counts code points, and stops at a NUL). Moods are read only inside the mood window and
// titles only for today's notes, so most rows carry two integers and the bytes.
const char *const kStatRows =
    "SELECT id, time, CASE WHEN time >= :moodStart AND time < :moodEnd THEN mood END, CAST(content AS BLOB), "
    "CASE WHEN time >= :dayStart AND time < :dayEnd THEN title END FROM note WHERE isRemove = 0";

// UTF-16 code units of UTF-8 text: one per character, two for a character outside the Basic
// Multilingual Plane (the only ones with a four-byte sequence, lead byte 0xF0 and above).
qint64 utf16Length(const QByteArray &utf8)
{
    qint64 units = 0;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        units += (b & 0xC0) != 0x80;
        units += b >= 0xF0;
    }
    return units;
}

QList<StatRow> readStatRows(QSqlDatabase &db, const StatisticsCalendar &calendar, int moodDays)
{
    QSqlQuery q(db);
    // Forward only, so the driver hands over each row as it steps instead of caching them all.
    q.setForwardOnly(true);
    DbWorker::check(q.prepare(QString::fromLatin1(kStatRows)), q, "statistics");
    const StatPeriod day = calendar.todayWindow();
    q.bindValue(QStringLiteral(":dayStart"), day.start);
    q.bindValue(QStringLiteral(":dayEnd"), day.end);
    const StatPeriod moods = calendar.moodWindow(moodDays);
    q.bindValue(QStringLiteral(":moodStart"), moods.start);
    q.bindValue(QStringLiteral(":moodEnd"), moods.end);
    DbWorker::check(q.exec(), q, "statistics");
    QList<StatRow> rows;
    while (q.next()) {
        StatRow r;
        r.id = q.value(0).toLongLong();
        r.time = q.value(1).toLongLong();
        r.mood = q.value(2).toString();
        r.contentLength = utf16Length(q.value(3).toByteArray());
        r.titleLength = q.value(4).toString().size();
        rows.append(std::move(r));
    }
    return rows;
}

// Whole days in a period given in ms, at least one.
int periodDays(qint64 period) { return int(std::max<qint64>(1, (period + kDayMs - 1) / kDayMs)); }

} // namespace

template<typename F>
auto NoteDao::withStatRows(F compute, int moodDays)
{
    // Today is read now, on the caller's thread, from the platform clock.
    const qint64 now = nowMs();
    // From the store when it is held (the app reads it at start-up); otherwise (the command line)
    // one light pass over the table, without reading the whole store for it.
    return m_worker.run([now, moodDays, store = noteRepository.store(), compute = std::move(compute)](QSqlDatabase &db) {
        const StatisticsCalendar calendar(now);
        return compute(store->isLoaded() ? store->statRows(calendar, moodDays) : readStatRows(db, calendar, moodDays),
                       calendar);
    });
}

QFuture<qint64> NoteDao::getTodayWordCount()
{
    return withStatRows([](const QList<StatRow> &rows, const StatisticsCalendar &c) {
        return NoteStatistics::todayWordCount(rows, c);
    });
}

QFuture<qint64> NoteDao::getCurWeekWordCount()
{
    return withStatRows([](const QList<StatRow> &rows, const StatisticsCalendar &c) {
        NoteStatistics::logWeek(c);
        const StatPeriod week = c.thisWeek();
        return NoteStatistics::weekWordCount(rows, week.start, week.end);
    });
}

QFuture<qint64> NoteDao::getPreWeekWordCount()
{
    return withStatRows([](const QList<StatRow> &rows, const StatisticsCalendar &c) {
        const StatPeriod week = c.lastWeek();
        return NoteStatistics::weekWordCount(rows, week.start, week.end);
    });
}

QFuture<qint64> NoteDao::_getWeekWordCount(qint64 start, qint64 end)
{
    return withStatRows([start, end](const QList<StatRow> &rows, const StatisticsCalendar &) {
        return NoteStatistics::weekWordCount(rows, start, end);
    });
}

QFuture<QList<ChartEntry>> NoteDao::getLast30WordCount()
{
    return withStatRows([](const QList<StatRow> &rows, const StatisticsCalendar &c) {
        return NoteStatistics::sums(rows, c.last30Days(), true);
    });
}

QFuture<QList<ChartEntry>> NoteDao::get10Week()
{
    return withStatRows([](const QList<StatRow> &rows, const StatisticsCalendar &c) {
        return NoteStatistics::sums(rows, c.tenWeeks());
    });
}

QFuture<QList<ChartEntry>> NoteDao::get12Month()
{
    return withStatRows([](const QList<StatRow> &rows, const StatisticsCalendar &c) {
        return NoteStatistics::sums(rows, c.twelveMonths());
    });
}

QFuture<QList<ChartEntry>> NoteDao::get10Year()
{
    return withStatRows([](const QList<StatRow> &rows, const StatisticsCalendar &c) {
        return NoteStatistics::sums(rows, c.tenYears());
    });
}

QFuture<QList<ChartEntry>> NoteDao::getFunctionList(qint64 start, qint64 end, qint64 period,
                                                    std::function<QString(qint64)> label)
{
    return withStatRows([=](const QList<StatRow> &rows, const StatisticsCalendar &) {
        return NoteStatistics::sums(rows, NoteStatistics::periods(start, end, period, label));
    });
}

QFuture<QList<QPair<QString, int>>> NoteDao::getEmoji(qint64 period)
{
    const int days = periodDays(period);
    return withStatRows(
        [days](const QList<StatRow> &rows, const StatisticsCalendar &c) {
            const StatPeriod window = c.moodWindow(days);
            return NoteStatistics::emoji(rows, window.start, window.end);
        },
        days);
}

QFuture<QStringList> NoteDao::getTop3Emoji(qint64 period)
{
    const int days = periodDays(period);
    return withStatRows(
        [days](const QList<StatRow> &rows, const StatisticsCalendar &c) {
            const StatPeriod window = c.moodWindow(days);
            return NoteStatistics::top3(NoteStatistics::emoji(rows, window.start, window.end));
        },
        days);
}

QFuture<StatisticsSummary> NoteDao::getStatistics()
{
    return withStatRows([](const QList<StatRow> &rows, const StatisticsCalendar &c) {
        return NoteStatistics::summarize(rows, c);
    });
}

namespace {
// Titles and bodies of the live notes in [start, end), newest first, straight from the table.
QStringList readTexts(QSqlDatabase &db, qint64 start, qint64 end)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    DbWorker::check(q.prepare(QStringLiteral("SELECT title, content FROM note WHERE isRemove = 0 AND time >= :start "
                                             "AND time < :end ORDER BY time DESC, id DESC")),
                    q, "words");
    q.bindValue(QStringLiteral(":start"), start);
    q.bindValue(QStringLiteral(":end"), end);
    DbWorker::check(q.exec(), q, "words");
    QStringList texts;
    while (q.next())
        texts << q.value(0).toString() << q.value(1).toString();
    return texts;
}
} // namespace

QFuture<QList<WordCount>> NoteDao::getTopWords(int count, int days, std::optional<qint64> at)
{
    const qint64 now = at.value_or(nowMs());
    // The database thread only hands over the texts (shared, not copied); the counting runs on
    // the pool, so writes queued meanwhile do not wait for it.
    return m_worker
        .run([now, days, store = noteRepository.store()](QSqlDatabase &db) {
            const StatPeriod window = StatisticsCalendar(now).moodWindow(std::max(days, 1));
            if (!store->isLoaded())
                return readTexts(db, window.start, window.end);
            QStringList texts;
            const QList<NoteRef> notes = store->liveBetween(window.start, window.end);
            texts.reserve(notes.size() * 2);
            for (const NoteRef &n : notes)
                texts << n->title << n->content;
            return texts;
        })
        .then(QtFuture::Launch::Async, [count](const QStringList &texts) { return WordCounts::mostUsed(texts, count); });
}
