#include "support/fake_platform.h"

#include "platform/private_dir.h"

#include <QDateTime>
#include <QDir>
#include <QtConcurrent>

QFuture<QString> MemoryCredentialStore::read(const QString &service, const QString &account)
{
    return QtFuture::makeReadyFuture(secrets.value(service + QLatin1Char('\n') + account));
}

QFuture<void> MemoryCredentialStore::write(const QString &service, const QString &account, const QString &secret)
{
    secrets.insert(service + QLatin1Char('\n') + account, secret);
    return QtFuture::makeReadyFuture();
}

QFuture<void> MemoryCredentialStore::remove(const QString &service, const QString &account)
{
    secrets.remove(service + QLatin1Char('\n') + account);
    return QtFuture::makeReadyFuture();
}

FakePlatform::FakePlatform(std::unique_ptr<CredentialStore> credentials)
    : m_credentials(credentials ? std::move(credentials) : std::make_unique<MemoryCredentialStore>())
{
    QDir().mkpath(documentsDir());
}

QString FakePlatform::tempDir() const
{
    const QString t = m_home.path() + QStringLiteral("/tmp");
    ensurePrivateDir(t);
    return t;
}

bool FakePlatform::openUrl(const QUrl &url)
{
    openedUrls.append(url);
    return true;
}

QStringList FakePlatform::chooseFiles(QWidget *, const QString &, const QString &)
{
    return scriptedFiles.isEmpty() ? QStringList() : scriptedFiles.takeFirst();
}

QStringList FakePlatform::chooseFilesIn(QWidget *parent, const QString &title, const QString &filter,
                                       const QString &startDir)
{
    chooserStartDirs.append(startDir);
    chooserFilters.append(filter);
    return chooseFiles(parent, title, filter);
}

QString FakePlatform::chooseFolderIn(QWidget *parent, const QString &title, const QString &startDir)
{
    chooserStartDirs.append(startDir);
    return chooseFolder(parent, title);
}

QString FakePlatform::chooseFolder(QWidget *, const QString &)
{
    return scriptedFolders.isEmpty() ? QString() : scriptedFolders.takeFirst();
}

qint64 FakePlatform::nowMs() const { return fixedNow >= 0 ? fixedNow : QDateTime::currentMSecsSinceEpoch(); }

FakePlatform &FakePlatform::install(std::unique_ptr<CredentialStore> credentials)
{
    auto p = std::make_unique<FakePlatform>(std::move(credentials));
    FakePlatform &ref = *p;
    Platform::install(std::move(p));
    return ref;
}
