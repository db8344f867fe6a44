#pragma once

#include "platform/platform.h"

#include <memory>

// A desktop session's folders, keyring and clock, without a display: D is $TAVELLE_HOME, else the
// given home, else the per-user application data folder; T is a private folder under the per-user
// cache. Choosers answer "cancelled" and no address opens; DesktopPlatform (gui/) adds them.
class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(QString homeOverride = {});
    ~HeadlessPlatform() override;

    QString documentsDir() const override { return m_documents; }
    QString tempDir() const override;
    // Where tempDir() is, without making it: looking costs no write.
    QString tempDirPath() const { return m_temp; }
    QString appVersion() const override;
    bool openUrl(const QUrl &url) override;
    QStringList chooseFiles(QWidget *parent, const QString &title, const QString &filter) override;
    QString chooseFolder(QWidget *parent, const QString &title) override;
    CredentialStore &credentials() override;
    qint64 nowMs() const override;

    // The system keyring lives in the cloud library (it pulls in D-Bus), which registers it here
    // when it loads; a program on the core alone gets a store that refuses.
    using KeyringFactory = std::unique_ptr<CredentialStore> (*)();
    static void setKeyringFactory(KeyringFactory factory);

private:
    QString m_documents;
    QString m_temp;
    std::unique_ptr<CredentialStore> m_credentials; // made on first use
};
