#pragma once

#include "model/category.h"
#include "model/note.h"

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

// The in-memory forms of the two table objects of data.json.
struct DataNoteWrap {
    QString name = QStringLiteral("note");
    QList<Note> data;
    nlohmann::ordered_json toJson() const;
};

struct DataCategoryWrap {
    QString name = QStringLiteral("category");
    QList<Category> data;
    nlohmann::ordered_json toJson() const;
};

namespace BackupData {
// "macos", "windows", "linux", …: the system that writes the backup.
QString platformName();
// The top-level object: version 2, the platform, the notes table then the categories table.
nlohmann::ordered_json getTablesJson(const QList<Note> &notes, const QList<Category> &categories);
// Compact UTF-8 text, non-ASCII written as it is.
std::string encode(const nlohmann::ordered_json &tables);
} // namespace BackupData
