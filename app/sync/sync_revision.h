#pragma once

#include "model/category.h"
#include "model/note.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

// One saved version of a note or a category as it travels between machines. Its id is a hash of
// what it is and the versions it was made from, so the same version made twice has the same id
// and a machine can tell whether one version descends from another without trusting any clock.
struct SyncRevision {
    enum class Kind { Note, Category };
    Kind kind = Kind::Note;
    QString uid;          // the record's global id, the same on every machine
    QString rev;          // this version's id (see computeRev)
    QStringList parents;  // the versions it was edited from (none for a new record)
    bool deleted = false; // purged for good: only such a version deletes anywhere
    qint64 editedAt = 0;  // wall clock of the machine that made it (ties and display only)
    QString device;       // the machine that made it
    // The fields, in one fixed order; a note's category is given by the category's uid.
    nlohmann::ordered_json fields;
    // Pictures the version refers to: file name in the pictures folder -> SHA-256 of its bytes.
    QMap<QString, QString> assets;

    // The id from kind, uid, parents, deleted, fields and assets (not the clock or the machine).
    QString computeRev() const;
    QByteArray toJsonLine() const;
    // Throws AppError when the line is not a revision (or its id does not match what it holds).
    static SyncRevision fromJsonLine(const QByteArray &line);

    // A note's fields; `categoryUid` stands for its categoryId ("" for none).
    static nlohmann::ordered_json noteFields(const Note &note, const QString &categoryUid);
    // Writes the fields into `note` (its id and categoryId are the caller's).
    static void applyNoteFields(const nlohmann::ordered_json &fields, Note &note);
    static QString categoryUidOf(const nlohmann::ordered_json &noteFields);
    static nlohmann::ordered_json categoryFields(const Category &category);
    static void applyCategoryFields(const nlohmann::ordered_json &fields, Category &category);
};

// The pictures a text refers to by "assets:///image/<name>", by name.
QStringList referencedPictures(const QString &text);
