#pragma once

#include "platform/credential_store.h"
#include "platform/platform.h"

#include <QHash>
#include <QList>
#include <QTemporaryDir>

// An in-memory secret store for tests that do not exercise the real keyring.
class MemoryCredentialStore : public CredentialStore {
public:
    QFuture<QString> read(const QString &service, const QString &account) override;
    QFuture<void> write(const QString &service, const QString &account, const QString &secret) override;
    QFuture<void> remove(const QString &service, const QString &account) override;
    QHash<QString, QString> secrets;
};

// Temporary folders, scripted choosers, a settable clock and a recorded URL opener.
class FakePlatform : public Platform {
public:
    // `credentials` defaults to an in-memory store.
    explicit FakePlatform(std::unique_ptr<CredentialStore> credentials = {});

    QString documentsDir() const override { return m_home.path() + QStringLiteral("/docs"); }
    QString tempDir() const override;
    QString appVersion() const override { return version; }
    bool openUrl(const QUrl &url) override;
    QStringList chooseFiles(QWidget *parent, const QString &title, const QString &filter) override;
    QStringList chooseFilesIn(QWidget *parent, const QString &title, const QString &filter, const QString &startDir) override;
    QString chooseFolder(QWidget *parent, const QString &title) override;
    QString chooseFolderIn(QWidget *parent, const QString &title, const QString &startDir) override;
    CredentialStore &credentials() override { return *m_credentials; }
    qint64 nowMs() const override;

    // Fixed time when >= 0, else the system clock.
    qint64 fixedNow = -1;
    QString version = QStringLiteral("1.0.0");
    QList<QStringList> scriptedFiles; // answers of chooseFiles, in order; empty queue = cancel
    QStringList scriptedFolders;      // answers of chooseFolder, in order
    QList<QUrl> openedUrls;
    // Where each chooser asked to open ("" when it named no folder) and the file filters asked for.
    QStringList chooserStartDirs;
    QStringList chooserFilters;

    // Installs a fresh FakePlatform and returns it (owned by Platform).
    static FakePlatform &install(std::unique_ptr<CredentialStore> credentials = {});

private:
    QTemporaryDir m_home;
    std::unique_ptr<CredentialStore> m_credentials;
};
