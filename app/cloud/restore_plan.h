#pragma once

#include "model/category.h"
#include "model/note.h"

#include <QList>
#include <QString>
#include <optional>

// Every record of one data.json, built and checked before anything of the diary is touched.
// A table that the file does not carry (absent, or its "data" null) stays as it is.
struct RestorePlan {
    std::optional<QList<Note>> notes;
    std::optional<QList<Category>> categories;

    // Reads and checks the whole file; throws AppError naming what is wrong (not JSON, no
    // "tables" array, a record missing a key or of a wrong type, two records with one id).
    static RestorePlan read(const QString &jsonPath);
    static RestorePlan parse(const QByteArray &json);

    // Covers are absolute paths of the diary that made the backup. A cover in that diary's picture
    // folder (".../assets/image/<name>") whose picture `newAssetsContent` holds is pointed at that
    // picture in `assetsDir` (where it will be after the restore), whether or not the old path
    // exists here.
    void relinkCovers(const QString &newAssetsContent, const QString &assetsDir);
};
