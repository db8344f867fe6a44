/*
 * Turns the fields of a note into the words and times that exports show. The functions keep no
 * state; summary() combines the mood and weather words with the date, category and place, and
 * treats an empty string as nothing to show.
 */
#include "exchange/export/export_fields.h"

#include "exchange/export/export_set.h"
#include "model/note.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

QString ExportFields::isoTime(qint64 ms)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
    // A plain local time prints no offset in ISO form. The offset is taken at this very moment, so
    // summer and winter notes each get their own.
    const QDateTime withOffset = local.toOffsetFromUtc(local.offsetFromUtc());
    return withOffset.toString(ms % 1000 == 0 ? Qt::ISODate : Qt::ISODateWithMs);
}

QString ExportFields::heading(const Note &note)
{
    const QString title = note.title.simplified();
    if (!title.isEmpty())
        return title;
    // Strips both ends: "## Trip ##" becomes "Trip". A line left empty is passed over for the
    // next.
    static const QRegularExpression marks(QStringLiteral("^\\s{0,3}#{1,6}\\s+|\\s+#+\\s*$"));
    for (const QString &line : note.content.split(QLatin1Char('\n'))) {
        QString text = line;
        text.remove(marks);
        text = text.simplified();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

QString ExportFields::moodWords(const QString &mood)
{
    if (mood == QLatin1String("MOOD_HAPPY"))
        return tr("开心");
    if (mood == QLatin1String("MOOD_ANGRY"))
        return tr("生气");
    if (mood == QLatin1String("MOOD_GLOOMY"))
        return tr("郁闷");
    if (mood == QLatin1String("MOOD_SAD"))
        return tr("难过");
    return {};
}

QString ExportFields::weatherWords(int weather)
{
    switch (weather) {
    case 1: return tr("晴");
    case 4: return tr("雨");
    case 5: return tr("雪");
    case 8: return tr("风");
    case 9: return tr("雷电");
    // Unlisted numbers give no words, so summary() leaves the weather out.
    default: return {};
    }
}

QString ExportFields::summary(const ExportEntry &entry)
{
    const Note &note = *entry.note;
    QStringList parts{QLocale().toString(QDateTime::fromMSecsSinceEpoch(note.time), tr("yyyy年M月d日 HH:mm"))};
    // Empty parts are dropped here, so no separator stands beside a gap.
    for (const QString &part :
         {entry.category, moodWords(note.mood), weatherWords(note.weather), note.location.simplified()})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(" · "));
}
