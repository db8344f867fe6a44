#pragma once

#include "model/note.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

// The text a new note starts with (settings "note_template" and one per weekday). Every way of
// starting a note ("+", Ctrl+N, a day of the calendar) makes it with newNote().
namespace NoteTemplate {

// {date}, {weekday} and {time} replaced by `when` written for `locale`; any other brace stays.
QString expand(const QString &text, const QDateTime &when, const QLocale &locale = QLocale());

// The stored template for `day`: the weekday's own when it has one, otherwise the default
// (empty when the settings are not open or unreadable).
QString forDay(QDate day);

// A new note (fresh id) at `when` in category `categoryId`, its text the expanded template of that
// day. Not stored: the caller inserts it.
Note newNote(const QDateTime &when, qint64 categoryId = -1);
// The same, now.
Note newNote(qint64 categoryId = -1);

} // namespace NoteTemplate
