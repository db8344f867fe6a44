#pragma once

#include "platform/platform.h"

#include <memory>

// The real services of a desktop session. D is $TAVELLE_HOME, else the given home, else the
// per-user application data folder; T is a private folder under the per-user cache.
class DesktopPlatform : public Platform {
public:
    explicit DesktopPlatform(QString homeOverride = {});
    ~DesktopPlatform() override;

    QString documentsDir() const override { return m_documents; }
    QString tempDir() const override;
    QString appVersion() const override;
    bool openUrl(const QUrl &url) override;
    QStringList chooseFiles(QWidget *parent, const QString &title, const QString &filter) override;
    QStringList chooseFilesIn(QWidget *parent, const QString &title, const QString &filter, const QString &startDir) override;
    QString chooseFolder(QWidget *parent, const QString &title) override;
    QString chooseFolderIn(QWidget *parent, const QString &title, const QString &startDir) override;
    CredentialStore &credentials() override;
    qint64 nowMs() const override;

private:
    QString m_documents;
    QString m_temp;
    std::unique_ptr<CredentialStore> m_credentials;
};
