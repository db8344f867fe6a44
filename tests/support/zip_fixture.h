#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

// Archives written entry by entry with libzip, for the hostile and hand-made cases the app's
// own writer never produces (names that climb out, links, bombs).
struct ZipFixtureEntry {
    QString name;
    QByteArray bytes;
    bool symlink = false; // stored with a Unix symbolic-link mode; bytes are the link target
    bool store = false;   // no compression
};
Q_DECLARE_METATYPE(ZipFixtureEntry)

// Writes the archive; fails the current test when libzip refuses.
void writeZipFixture(const QString &path, const QList<ZipFixtureEntry> &entries);

// Runs python3 with `script` and arguments; returns the exit code (-1 when it did not run).
int runPython(const QString &script, const QStringList &arguments, QByteArray *errors = nullptr);
