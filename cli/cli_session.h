#pragma once

#include <QString>

// The library as the command line uses it: platform services for the chosen home, then the
// settings store (whose lock keeps us away from a running app), then the note database.
// Everything opened is closed again when the session ends.
class CliSession {
public:
    // Installs the desktop platform; an empty home means $TAVELLE_HOME or the app's data folder.
    explicit CliSession(const QString &home);
    ~CliSession();
    CliSession(const CliSession &) = delete;
    CliSession &operator=(const CliSession &) = delete;

    // Throws AppError when another process holds the store (the app is running) or it cannot be read.
    void openSettings();
    // Needs openSettings() first, so a locked diary is never touched.
    void openDatabase();

    QString home() const;

private:
    bool m_settingsOpen = false;
};
