/*
 * Provides the desktop's folders, file dialogs, link opening, credential store and clock. The
 * constructor settles the documents and working folders once, from the override, the environment
 * or Qt's standard locations, in that order. Later calls only use those results.
 */
#include "platform/desktop_platform.h"

#include "platform/keychain_credential_store.h"
#include "platform/private_dir.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#ifndef TAVELLE_VERSION
// Fallback for a build that does not define the version.
#define TAVELLE_VERSION "0.0.0"
#endif

namespace {
// Resolves a relative path against the current directory and drops "..", doubled slashes and a
// trailing slash, so a subfolder can be appended. From /home/u, "a/../d/" becomes "/home/u/d".
QString cleanAbsolute(const QString &p) { return QDir::cleanPath(QDir(p).absolutePath()); }
} // namespace

// With no override and TAVELLE_HOME set to /data/d, documents go to /data/d and working files to
// /data/d/.work.
DesktopPlatform::DesktopPlatform(QString homeOverride)
    : m_credentials(std::make_unique<KeychainCredentialStore>())
{
    const QString env = qEnvironmentVariable("TAVELLE_HOME");
    // The override wins over TAVELLE_HOME, and an empty value in either counts as not set.
    if (!homeOverride.isEmpty())
        m_documents = cleanAbsolute(homeOverride);
    else if (!env.isEmpty())
        m_documents = cleanAbsolute(env);
    else
        m_documents = cleanAbsolute(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));

    // A chosen home keeps its working folders beside it, so tests and portable use stay self-contained.
    if (!homeOverride.isEmpty() || !env.isEmpty())
        m_temp = m_documents + QStringLiteral("/.work");
    else
        m_temp = cleanAbsolute(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)) + QStringLiteral("/work");
}

DesktopPlatform::~DesktopPlatform() = default;

QString DesktopPlatform::tempDir() const
{
    // Run on each call, as the folder may have been removed since the last one.
    ensurePrivateDir(m_temp);
    return m_temp;
}

QString DesktopPlatform::appVersion() const
{
    // A version set on the application goes before the one built in.
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? QStringLiteral(TAVELLE_VERSION) : v;
}

bool DesktopPlatform::openUrl(const QUrl &url) { return QDesktopServices::openUrl(url); }

QStringList DesktopPlatform::chooseFiles(QWidget *parent, const QString &title, const QString &filter)
{
    // This dialog picks a single file and returns an empty string on cancel, so the list holds one
    // path or none.
    const QString f = QFileDialog::getOpenFileName(parent, title, QString(), filter);
    return f.isEmpty() ? QStringList() : QStringList{f};
}

QStringList DesktopPlatform::chooseFilesIn(QWidget *parent, const QString &title, const QString &filter,
                                           const QString &startDir)
{
    const QString f = QFileDialog::getOpenFileName(parent, title, startDir, filter);
    return f.isEmpty() ? QStringList() : QStringList{f};
}

QString DesktopPlatform::chooseFolder(QWidget *parent, const QString &title)
{
    // Returns an empty string when the user cancels.
    return QFileDialog::getExistingDirectory(parent, title);
}

QString DesktopPlatform::chooseFolderIn(QWidget *parent, const QString &title, const QString &startDir)
{
    return QFileDialog::getExistingDirectory(parent, title, startDir);
}

// The reference is valid only as long as this platform object lives.
CredentialStore &DesktopPlatform::credentials() { return *m_credentials; }

qint64 DesktopPlatform::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }
