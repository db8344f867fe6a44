#pragma once

#include "cloud/chain_control.h"
#include "exchange/export/export_request.h"
#include "model/category.h"
#include "model/note_ref_list.h"

#include <QList>
#include <QString>
#include <functional>

// One note as it goes out, with the name of its category ("" for none).
struct ExportEntry {
    NoteRef note;
    QString category;
};

// The notes of one export, newest first, and where their pictures are.
struct ExportSet {
    QList<ExportEntry> entries;
    // The diary's picture folder, ending in "/": "assets:///image/<name>" is a file in it.
    QString picturesDir;

    // The live notes of `notes` that `request` takes, newest first.
    static ExportSet select(const NoteRefList &notes, const QList<Category> &categories, const ExportRequest &request,
                            const QString &picturesDir);
};

// Writes `set` to `path` (a file, or the folder to create for Markdown), counting notes in
// `control`'s progress and stopping with ChainCancelled when it is cancelled. Throws AppError.
using ExportWriter = std::function<void(const ExportSet &set, const QString &path, ChainControl &control)>;

namespace ExportWriters
{
// The writer of a format: Markdown, HTML and JSON are built in; PDF is installed by the print
// library (it needs Qt Gui). Empty when none is installed.
ExportWriter find(ExportFormat format);
void install(ExportFormat format, ExportWriter writer);
} // namespace ExportWriters
