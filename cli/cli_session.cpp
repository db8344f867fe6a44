#include "cli_session.h"

#include "cli_main.h"
#include "cli_platform.h"

#include "dao/app_db.h"
#include "dao/box/box.h"
#include "dao/database/db_worker.h"
#include "dao/database/open_marker.h"
#include "dao/deva_diru.h"
#include "platform/background_work.h"
#include "platform/diary_folder.h"
#include "platform/diary_lock.h"
#include "utils/app_error.h"
#include "utils/await.h"
#include "utils/log.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>

namespace {
bool present(const QString &path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }
} // namespace

CliSession::CliSession(const QString &home)
{
    Platform::install(std::make_unique<CliPlatform>(home));
}

CliSession::~CliSession()
{
    // The database thread and the store's pending writes end before the application object goes,
    // also when opening failed half-way; pooled archive work ends first.
    BackgroundWork::finish();
    if (m_read)
        sqlite3_close_v2(m_read);
    if (AppDB::instance().isOpen())
        AppDB::instance().close();
    DevaDiru::instance().close();
    DiaryLock::release();
}

QString CliSession::home() const { return Platform::instance().documentsDir(); }

void CliSession::openSettings()
{
    // The store, the database's thread and the keyring answer through the event loop.
    ensureApplication();
    // Before anything in the folder is written. Shared with the app and other runs once settled.
    if (m_read) {
        sqlite3_close_v2(m_read);
        m_read = nullptr;
    }
    m_readOnly = false;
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

bool CliSession::needsSettling(bool alone) const
{
    // Only looked at: a cut-off restore's progress file, its pictures folders, and the working
    // files of chains that were cut off (cleared only by a process that has the diary alone).
    const QString dir = QDir::cleanPath(home());
    if (present(dir + QLatin1Char('/') + DiaryFolder::kRestoreMarkerName))
        return true;
    if (!alone)
        return false;
    const QString assets = dir + QStringLiteral("/assets");
    if (present(assets + DiaryFolder::kStagedAssetsSuffix) || present(assets + DiaryFolder::kAsideAssetsSuffix))
        return true;
    const auto *platform = dynamic_cast<const CliPlatform *>(&Platform::instance());
    return !platform
           || !QDir(platform->tempDirPath()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void CliSession::settleOpening()
{
    // The code that settles lives with the restores, in the backup module: loaded only when needed.
    if (needsSettling(DiaryLock::alone()))
        backupModule().settle(*this);
    DiaryLock::share();
}

bool CliSession::databaseReadable() const
{
    // Alone, a marker or a log nobody holds was left by a process that died: the full open checks
    // the whole file first. A missing database is made by the full open, as for any command.
    const QString path = AppDB::databasePath();
    const bool leftOpen =
        DiaryLock::alone() && (present(OpenMarker::pathFor(path)) || present(path + QStringLiteral("-wal")));
    return QFileInfo(path).isFile() && !leftOpen;
}

bool CliSession::lockToRead(bool database)
{
    DiaryLock::acquire(home());
    return !needsSettling(DiaryLock::alone()) && (!database || databaseReadable());
}

void CliSession::openSettingsToRead()
{
    if (lockToRead(false)) {
        DevaDiru &store = DevaDiru::instance();
        store.setHome(home());
        if (store.openToRead()) {
            m_settingsOpen = true;
            m_readOnly = true;
            qCDebug(lcCli) << "settings store = read only";
            return;
        }
    }
    openSettings();
}

void CliSession::openDatabaseToRead()
{
    if (!m_readOnly || !databaseReadable()) {
        openDatabase();
        return;
    }
    if (!AppDB::instance().isOpen())
        awaitFuture(AppDB::instance().openToRead(DiaryLock::alone()));
}

void CliSession::openForReading()
{
    if (!lockToRead(true)) {
        openSettings();
        openDatabase();
        return;
    }
    const QString path = AppDB::databasePath();
    const bool alone = DiaryLock::alone();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    QByteArray name = QFile::encodeName(path);
    if (alone) {
        // Nobody else has the diary open, and nobody can while this process holds its lock alone:
        // the file is read as it is, without SQLite's lock and log files.
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
        name = "file:" + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/") + "?immutable=1";
    }
    // Beside another process the log is shared as with any connection; this one writes nothing, and
    // when it is the last to close, SQLite removes the log files it used.
    const int rc = sqlite3_open_v2(name.constData(), &m_read, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString why = m_read ? QString::fromUtf8(sqlite3_errmsg(m_read)) : QStringLiteral("out of memory");
        throw AppError(QStringLiteral("cannot open %1: %2").arg(path, why), Fault::Io);
    }
    sqlite3_busy_timeout(m_read, DbWorker::kBusyTimeoutMs);
    // Pages read straight from the mapped file rather than copied in by read calls.
    sqlite3_exec(m_read, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
    qCDebug(lcCli) << "note database = read only," << (alone ? "alone" : "beside another process");
}

void CliSession::openDatabase()
{
    if (!m_settingsOpen)
        throw std::logic_error("the settings store must be opened before the database");
    if (!AppDB::instance().isOpen())
        awaitFuture(AppDB::instance().open());
}
