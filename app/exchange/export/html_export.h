#pragma once

#include <QString>

class ChainControl;
struct ExportSet;

// One HTML file that reads offline: every note newest first under its header (title, time,
// category, mood, weather, place), its Markdown rendered by md4c, its pictures embedded as data
// addresses. Raw HTML in a note is shown as text and the page loads and runs nothing from outside.
namespace HtmlExport
{
// Throws AppError.
void write(const ExportSet &set, const QString &path, ChainControl &control);
// The HTML of a note's Markdown (exposed for tests).
QByteArray renderMarkdown(const QString &markdown);
} // namespace HtmlExport
