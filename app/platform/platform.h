#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

class CredentialStore;
class QWidget;

// Everything the library asks of the host: the runner installs the desktop implementation,
// tests install fakes (temporary folders, scripted choosers, a fixed clock).
class Platform {
public:
    virtual ~Platform() = default;

    // The documents directory D (settings boxes, pictures, databases/) without trailing separator.
    virtual QString documentsDir() const = 0;
    // A private per-user temporary directory T (mode 0700) without trailing separator.
    virtual QString tempDir() const = 0;
    // The running application's version.
    virtual QString appVersion() const = 0;
    // Opens an address in the default browser.
    virtual bool openUrl(const QUrl &url) = 0;
    // A file chooser: the chosen paths, empty when cancelled.
    virtual QStringList chooseFiles(QWidget *parent, const QString &title, const QString &filter) = 0;
    // The same, opening in `startDir`; a platform that cannot place it asks like chooseFiles.
    virtual QStringList chooseFilesIn(QWidget *parent, const QString &title, const QString &filter, const QString &startDir)
    {
        Q_UNUSED(startDir);
        return chooseFiles(parent, title, filter);
    }
    // A folder chooser: the chosen folder, empty when cancelled.
    virtual QString chooseFolder(QWidget *parent, const QString &title) = 0;
    // The same, opening in `startDir`; a platform that cannot place it asks like chooseFolder.
    virtual QString chooseFolderIn(QWidget *parent, const QString &title, const QString &startDir)
    {
        Q_UNUSED(startDir);
        return chooseFolder(parent, title);
    }
    virtual CredentialStore &credentials() = 0;
    // Milliseconds since the Unix epoch.
    virtual qint64 nowMs() const = 0;

    static Platform &instance();
    static bool isInstalled();
    // Takes ownership; replaces any earlier platform.
    static void install(std::unique_ptr<Platform> platform);
};
