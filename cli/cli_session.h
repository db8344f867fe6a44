#pragma once

#include <QString>

struct sqlite3;

// The library as the command line uses it: platform services for the chosen home, then the
// diary lock and the settings store, then the note database. The app and other runs may have the
// same diary open at the same time. Everything opened is closed again when the session ends.
class CliSession {
public:
    // Installs the desktop platform; an empty home means $TAVELLE_HOME or the app's data folder.
    explicit CliSession(const QString &home);
    ~CliSession();
    CliSession(const CliSession &) = delete;
    CliSession &operator=(const CliSession &) = delete;

    // Takes the diary lock and opens the settings store, then, when no other process has the diary
    // open, finishes what a killed process left (a cut-off restore, working files). Throws AppError
    // when another process keeps the diary to itself (a restore) or the store cannot be read.
    void openSettings();
    // Needs openSettings() first, so a diary being restored is never touched.
    void openDatabase();

    // For commands that only read notes: takes the diary lock and opens the note database for
    // reading, writing nothing (no open marker, no settings store, no sync). When the diary needs
    // work first (it is new, was left open by a process that died, or holds what a cut-off
    // restore left), opens it as openSettings() and openDatabase() do instead. Throws AppError.
    void openForReading();
    // The connection openForReading() opened, or null when it opened the diary in full.
    sqlite3 *readConnection() const { return m_read; }
    // The same for commands that read settings (and statistics): the store read without its locks,
    // or openSettings() when it needs the full open.
    void openSettingsToRead();
    // After openSettingsToRead(): the database through the library, for reading only when the
    // store could be, else openDatabase().
    void openDatabaseToRead();

    QString home() const;

private:
    void settleOpening();
    bool needsSettling(bool alone) const;
    bool lockToRead(bool database);
    bool databaseReadable() const;

    bool m_settingsOpen = false;
    bool m_readOnly = false; // opened by openSettingsToRead() without the full open
    sqlite3 *m_read = nullptr;
};
