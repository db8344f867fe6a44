#include "cli_session.h"

#include "cli_platform.h"

#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "platform/diary_lock.h"
#include "utils/app_error.h"
#include "utils/await.h"
#include "utils/log.h"

#include <stdexcept>

CliSession::CliSession(const QString &home)
{
    Platform::install(std::make_unique<CliPlatform>(home));
}

CliSession::~CliSession()
{
    // The database thread and the store's pending writes end before the application object goes,
    // also when opening failed half-way.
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
    for (const QString &note : store.recoveryNotes())
        qCDebug(lcCli).noquote() << QStringLiteral("repaired = ") + note;
}

void CliSession::openDatabase()
{
    if (!m_settingsOpen)
        throw std::logic_error("the settings store must be opened before the database");
    awaitFuture(AppDB::instance().open());
}
