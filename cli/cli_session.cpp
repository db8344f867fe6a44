#include "cli_session.h"

#include "cli_platform.h"

#include "cloud/restore_recovery.h"
#include "dao/app_db.h"
#include "dao/box/box.h"
#include "dao/deva_diru.h"
#include "platform/background_work.h"
#include "platform/diary_lock.h"
#include "utils/app_error.h"
#include "utils/await.h"
#include "utils/log.h"

#include <cstdio>
#include <stdexcept>

CliSession::CliSession(const QString &home)
{
    Platform::install(std::make_unique<CliPlatform>(home));
}

CliSession::~CliSession()
{
    // The database thread and the store's pending writes end before the application object goes,
    // also when opening failed half-way; pooled archive work ends first.
    BackgroundWork::finish();
    if (AppDB::instance().isOpen())
        AppDB::instance().close();
    DevaDiru::instance().close();
    DiaryLock::release();
}

QString CliSession::home() const { return Platform::instance().documentsDir(); }

void CliSession::openSettings()
{
    // Before anything in the folder is written: never beside a running app.
    DiaryLock::acquire(home());
    DevaDiru &store = DevaDiru::instance();
    store.setHome(home());
    awaitFuture(store.open());
    m_settingsOpen = true;
    // Said on stderr, not only logged: the user should know a copy of the damaged file exists.
    for (const BoxRepair &repair : store.repairs()) {
        qCDebug(lcCli).noquote() << QStringLiteral("repaired = ") + repair.englishText();
        const QByteArray line = QStringLiteral("tavelle: repaired %1\n").arg(repair.englishText()).toUtf8();
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    }
}

void CliSession::openDatabase()
{
    if (!m_settingsOpen)
        throw std::logic_error("the settings store must be opened before the database");
    awaitFuture(AppDB::instance().open());
    if (const QString repaired = RestoreRecovery::finishInterrupted(home()); !repaired.isEmpty())
        qCDebug(lcCli).noquote() << QStringLiteral("repaired = ") + repaired;
}
