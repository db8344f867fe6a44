/*
 * Supplies folders, version, clock and credentials to programs without a display. The constructor
 * settles both paths once and creates nothing; the temporary folder is made when tempDir() is
 * called, and the credential store on the first call to credentials(). A keyring factory therefore
 * has to be registered before that first call to have an effect.
 */
#include "platform/headless_platform.h"

#include "platform/credential_store.h"
#include "platform/private_dir.h"
#include "utils/app_error.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QFuture>

#ifndef TAVELLE_VERSION
#define TAVELLE_VERSION "0.0.0"
#endif

namespace {
// Relative paths are resolved against the current folder: in /home/u, `a/../diary/` becomes
// /home/u/diary, without the trailing separator.
QString cleanAbsolute(const QString &p) { return QDir::cleanPath(QDir(p).absolutePath()); }

HeadlessPlatform::KeyringFactory keyringFactory = nullptr;

// Refusals arrive as failed futures, not as throws from the call, so callers handle them where
// they handle any other keyring error.
class NoKeyring : public CredentialStore {
public:
    QFuture<QString> read(const QString &, const QString &) override { return refuse<QString>(); }
    QFuture<void> write(const QString &, const QString &, const QString &) override { return refuse<void>(); }
    QFuture<void> remove(const QString &, const QString &) override { return refuse<void>(); }

private:
    template<typename T>
    static QFuture<T> refuse()
    {
        return QtFuture::makeExceptionalFuture<T>(AppError(QStringLiteral("no system keyring in this program")));
    }
};
} // namespace

void HeadlessPlatform::setKeyringFactory(KeyringFactory factory) { keyringFactory = factory; }

HeadlessPlatform::HeadlessPlatform(QString homeOverride)
{
    const QString env = qEnvironmentVariable("TAVELLE_HOME");
    // A non-empty argument wins over TAVELLE_HOME, and the application data folder is used only
    // when both are empty.
    if (!homeOverride.isEmpty())
        m_documents = cleanAbsolute(homeOverride);
    else if (!env.isEmpty())
        m_documents = cleanAbsolute(env);
    else
        m_documents = cleanAbsolute(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));

    // Working copies of the diary (a backup's staging, an opened encrypted archive) stay inside the
    // diary folder: nothing of the diary is left in the shared cache or /tmp.
    m_temp = m_documents + QStringLiteral("/.work");
}

HeadlessPlatform::~HeadlessPlatform() = default;

QString HeadlessPlatform::tempDir() const
{
    // Checked on every call, so a folder deleted or opened to others since the last call is put
    // right, or the call throws.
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

CredentialStore &HeadlessPlatform::credentials()
{
    if (!m_credentials)
        m_credentials = keyringFactory ? keyringFactory() : std::make_unique<NoKeyring>();
    return *m_credentials;
}

qint64 HeadlessPlatform::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }
