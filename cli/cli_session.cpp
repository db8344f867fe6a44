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
    // Before anything in the folder is written. Shared with the app and other runs once settled.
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
    settleOpening();
}

void CliSession::settleOpening()
{
    if (DiaryLock::alone()) {
        // A cut-off restore's mark is in the database file.
        if (RestoreRecovery::readMarker(home()))
            openDatabase();
        if (const QString repaired = RestoreRecovery::finishInterrupted(home()); !repaired.isEmpty())
            qCDebug(lcCli).noquote() << QStringLiteral("repaired = ") + repaired;
    } else if (RestoreRecovery::readMarker(home())) {
        // Settled only alone: the process that has the diary open may be working in it.
        throw AppError(QStringLiteral("a restore that was cut off is not finished yet, and another Tavelle process "
                                      "has the diary open; close it and run the command again"),
                       Fault::InUse);
    }
    DiaryLock::share();
}

void CliSession::openDatabase()
{
    if (!m_settingsOpen)
        throw std::logic_error("the settings store must be opened before the database");
    if (!AppDB::instance().isOpen())
        awaitFuture(AppDB::instance().open());
}
