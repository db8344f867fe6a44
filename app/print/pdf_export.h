#pragma once

#include <QString>

class ChainControl;
struct ExportSet;

// The diary as one PDF through Qt's own writer (QPdfWriter and QTextDocument): A4, a heading and
// a header line per note, its Markdown as rich text, its pictures fitted to the text's width,
// "n / N" under every page. Fonts come from the system (fontconfig), so CJK text is embedded as
// the installed CJK font draws it. Runs on any thread.
namespace PdfExport
{
// Throws AppError.
void write(const ExportSet &set, const QString &path, ChainControl &control);
// Makes ExportWriters answer this writer for ExportFormat::Pdf. Idempotent.
void install();
} // namespace PdfExport
