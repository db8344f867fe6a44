#include "cli_session.h"

#include "cli_platform.h"

#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "utils/app_error.h"
#include "utils/await.h"

#include <stdexcept>

CliSession::CliSession(const QString &home)
{
    Platform::install(std::make_unique<CliPlatform>(home));
}

CliSession::~CliSession()
{
    // The database thread and the store's pending writes end before the application object goes.
    if (m_databaseOpen)
        AppDB::instance().close();
    if (m_settingsOpen)
        DevaDiru::instance().close();
}

QString CliSession::home() const { return Platform::instance().documentsDir(); }

void CliSession::openSettings()
{
    DevaDiru &store = DevaDiru::instance();
    store.setHome(home());
    try {
        awaitFuture(store.open());
    } catch (...) {
        throw AppError(QStringLiteral("cannot open the settings in %1 (is the Tavelle app running on this diary?): %2")
                           .arg(home(), errorText(std::current_exception())));
    }
    m_settingsOpen = true;
}

void CliSession::openDatabase()
{
    if (!m_settingsOpen)
        throw std::logic_error("the settings store must be opened before the database");
    awaitFuture(AppDB::instance().open());
    m_databaseOpen = true;
}
