#include "platform/headless_platform.h"

#include "platform/keychain_credential_store.h"
#include "platform/private_dir.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

#ifndef TAVELLE_VERSION
#define TAVELLE_VERSION "0.0.0"
#endif

namespace {
QString cleanAbsolute(const QString &p) { return QDir::cleanPath(QDir(p).absolutePath()); }
} // namespace

HeadlessPlatform::HeadlessPlatform(QString homeOverride)
    : m_credentials(std::make_unique<KeychainCredentialStore>())
{
    const QString env = qEnvironmentVariable("TAVELLE_HOME");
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

HeadlessPlatform::~HeadlessPlatform() = default;

QString HeadlessPlatform::tempDir() const
{
    ensurePrivateDir(m_temp);
    return m_temp;
}

QString HeadlessPlatform::appVersion() const
{
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? QStringLiteral(TAVELLE_VERSION) : v;
}

bool HeadlessPlatform::openUrl(const QUrl &) { return false; }

QStringList HeadlessPlatform::chooseFiles(QWidget *, const QString &, const QString &) { return {}; }

QString HeadlessPlatform::chooseFolder(QWidget *, const QString &) { return {}; }

CredentialStore &HeadlessPlatform::credentials() { return *m_credentials; }

qint64 HeadlessPlatform::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }
