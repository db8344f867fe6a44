#pragma once

#include <QCoreApplication>
#include <QString>

struct ExportEntry;
struct Note;

// How a note's fields read outside the app.
class ExportFields
{
    Q_DECLARE_TR_FUNCTIONS(ExportFields)

public:
    ExportFields() = delete;

    // ISO 8601 in the machine's zone with its offset: "2024-05-01T09:30:00+08:00" (".123" when
    // the note has milliseconds, so a Markdown round trip keeps the exact time).
    static QString isoTime(qint64 ms);
    // The note's title; else its first line without Markdown heading marks; else "".
    static QString heading(const Note &note);
    // The mood and weather in words, "" for none or unknown.
    static QString moodWords(const QString &mood);
    static QString weatherWords(int weather);
    // "2024年5月1日 09:30 · 旅行 · 开心 · 晴 · 杭州": the header line of a note in HTML and PDF.
    static QString summary(const ExportEntry &entry);
};
