#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// What "the diary is unchanged" means in the backup tests: every row of both tables with every
// column, and every file and folder below the assets folder with its bytes.
struct DiarySnapshot {
    QString rows;
    QMap<QString, QByteArray> files; // relative path -> bytes; folders as "name/" -> empty
    bool assetsExist = false;

    // Reads the open AppDB and the folder `assetsDir`.
    static DiarySnapshot take(const QString &assetsDir);
    bool operator==(const DiarySnapshot &) const = default;
};

// Every file and folder below `dir` (see DiarySnapshot::files).
QMap<QString, QByteArray> treeContents(const QString &dir);
