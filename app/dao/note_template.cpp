/*
 * Builds new notes whose text comes from a template in the settings. newNote() takes the moment
 * and category, gets the day's template from forDay() and fills its placeholders with expand().
 * The same moment sets the note's time, selects the weekday and supplies the values, so the three
 * agree.
 */
#include "dao/note_template.h"

#include "dao/deva_diru.h"
#include "platform/clock.h"
#include "utils/log.h"

#include <QCoreApplication>
#include <QRegularExpression>

QString NoteTemplate::expand(const QString &text, const QDateTime &when, const QLocale &locale)
{
    // One pass, so a filled-in value is never read again as a placeholder.
    static const QRegularExpression placeholder(QStringLiteral("\\{(date|weekday|time)\\}"));
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Copies the plain text since the previous match. In "On {date}!" the match spans 3 to 9,
        // so "On " is copied here and "!" after the loop.
        out += QStringView(text).mid(from, m.capturedStart() - from);
        const QStringView name = m.capturedView(1);
        if (name == u"date")
            out += locale.toString(when.date(), QCoreApplication::translate("NoteTemplate", "yyyy年M月d日"));
        else if (name == u"weekday")
            out += locale.dayName(when.date().dayOfWeek(), QLocale::LongFormat);
        else
            out += locale.toString(when.time(), QStringLiteral("HH:mm"));
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

QString NoteTemplate::forDay(QDate day)
{
    DevaDiru &settings = DevaDiru::instance();
    if (!settings.isOpen())
        return QString();
    try {
        // Weekdays are numbered 1 to 7, which leaves 0 for the default. An empty weekday template
        // also falls back to it.
        const QString own = settings.getNoteTemplate(day.dayOfWeek());
        return own.isEmpty() ? settings.getNoteTemplate(0) : own;
    } catch (const std::exception &e) {
        // A new note without its template is better than no new note.
        qCWarning(lcSettings) << "note template unreadable:" << e.what();
        return QString();
    }
}

Note NoteTemplate::newNote(const QDateTime &when, qint64 categoryId)
{
    Note note;
    note.time = when.toMSecsSinceEpoch();
    note.categoryId = categoryId;
    if (const QString text = forDay(when.date()); !text.isEmpty())
        note.content = expand(text, when);
    return note;
}

Note NoteTemplate::newNote(qint64 categoryId)
{
    // The clock is read once, so date and time cannot come from different sides of midnight.
    return newNote(QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::LocalTime), categoryId);
}
