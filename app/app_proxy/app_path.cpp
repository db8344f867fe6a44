#include "app_proxy/app_path.h"

#include <QCoreApplication>

#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/private_dir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <stdexcept>

namespace {

// A working folder below T. T itself is private, but each level is made private as well so a
// staging copy of the diary is never readable by others even if T's mode is loosened later.
QString privateSubDir(const QString &parent, const QString &name)
{
    // No trailing separator here: with one, the link check would look through a planted link.
    ensurePrivateDir(parent + name);
    return parent + name + QLatin1Char('/');
}

QString temp() { return AppPath::getTempDir() + QLatin1Char('/'); }

} // namespace

QString AppPath::getDocumentDir() { return Platform::instance().documentsDir(); }

QString AppPath::getTempDir()
{
    // One folder per process: the app and a command-line run may work on one diary at once, and
    // neither may build in or empty the other's folder.
    QString own = privateSubDir(getWorkingRoot() + QLatin1Char('/'),
                                QStringLiteral("p%1").arg(QCoreApplication::applicationPid()));
    own.chop(1);
    return own;
}

QString AppPath::getWorkingRoot() { return Platform::instance().tempDir(); }

QString AppPath::getAssetsDir() { return getDocumentDir() + QStringLiteral("/assets/"); }

QString AppPath::getBackupDir() { return privateSubDir(temp(), QStringLiteral("backup")); }

QString AppPath::getBackupStageDir() { return privateSubDir(getBackupDir(), QStringLiteral("backup")); }

QString AppPath::getBackupAssetDir() { return privateSubDir(getBackupStageDir(), QStringLiteral("files")); }

QString AppPath::getBackupJsonPath()
{
    const QString path = getBackupStageDir() + QStringLiteral("data.json");
    if (!QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot create " + path.toStdString() + ": " + file.errorString().toStdString());
    }
    return path;
}

QString AppPath::getUnzipDir() { return privateSubDir(temp(), QStringLiteral("unzip")); }

QString AppPath::getRestoreDir() { return privateSubDir(temp(), QStringLiteral("restore")); }

QString AppPath::getBackupZipName()
{
    return QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::LocalTime).toString(QStringLiteral("yyyy-MM-dd-HH-mm")) +
           QStringLiteral("-backup.zip");
}

QString AppPath::resolveAssetsForFileUrl(const QString &text)
{
    QString assets = getAssetsDir();
    assets.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QString(text).replace(kAssetsScheme, QStringLiteral("file:///") + assets);
}

QString AppPath::resolveAssetsForPath(const QString &text)
{
    return QString(text).replace(kAssetsScheme, getAssetsDir());
}

QString AppAssetPath::getImage()
{
    const QString dir = AppPath::getAssetsDir() + QStringLiteral("image/");
    if (!QDir().mkpath(dir))
        throw std::runtime_error("cannot create folder " + dir.toStdString());
    return dir;
}
