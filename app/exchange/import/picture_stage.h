#pragma once

#include "exchange/import/import_entry.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>

// The pictures of an import, copied into a working folder under names made from their content
// ("import-<hash>.<ext>": the same picture twice is one file, and importing again gives the same
// links). Moved into the picture folder only after the notes are committed.
class PictureStage {
    Q_DECLARE_TR_FUNCTIONS(PictureStage)

public:
    explicit PictureStage(QString folder) : m_folder(std::move(folder)) {}

    // Copies each entry's pictures and rewrites its links to "assets:///image/<name>".
    void take(QList<ImportEntry> &entries, const std::function<void()> &checkCancel,
              const std::function<void(qint64, qint64)> &progress);

    // The staged names `entry` links.
    QStringList namesOf(const ImportEntry &entry) const;

    // Moves `names` into `assetsFolder`; a name already there is the same picture and is left.
    // Answers the names that could not be placed.
    QStringList moveIn(const QSet<QString> &names, const QString &assetsFolder) const;

private:
    QString stage(const QString &file);

    QString m_folder;
    QHash<QString, QString> m_byFile; // source file -> staged name
};
