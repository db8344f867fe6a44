#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// Text helpers the importers share.
namespace EntryText {

// Fills an empty title from the body's first non-blank line: a Markdown heading ("# Trip") becomes
// the title and leaves the body; a plain line is the title (cut to kTitleMax) and stays.
void takeTitle(QString &title, QString &body);
constexpr int kTitleMax = 80;

// The targets of the body's Markdown picture links ("![alt](target)", "![alt](<target>)"), each
// once, in order; "<" ">" are taken off.
QStringList pictureLinks(const QString &body);
// The body with each picture link whose target is a key replaced by its value.
QString rewritePictureLinks(const QString &body, const QHash<QString, QString> &targets);

// "Place, Town, Country" from the non-empty parts, a part said twice once.
QString joinPlace(const QStringList &parts);

} // namespace EntryText

namespace EntryText {
// A time as diaries write it, in ms since 1970: ISO 8601 with an offset or "Z" is exact; a date
// and time without one ("2024-03-01 08:30", "2024-03-01T08:30:05") and a date alone are read in
// the machine's zone. Nothing for anything else or a year outside 1900-9999.
std::optional<qint64> parseTime(const QString &text);
} // namespace EntryText
