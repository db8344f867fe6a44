#pragma once

#include <QString>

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

    QString home() const;

private:
    void settleOpening();

    bool m_settingsOpen = false;
};
