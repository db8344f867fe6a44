#pragma once

#include <QString>
#include <QStringList>

// What the app was asked for on its command line. Read before the QApplication exists, so
// --help and --version answer without a display. Qt's own single-dash options (-platform X,
// -style X, -reverse…) are left to QApplication.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    QString home;  // --home DIR; empty for the default diary folder
    QString error; // one line, for Action::Error

    static CommandLine parse(const QStringList &arguments);
    static QString usage();
    static QString versionLine();
};
