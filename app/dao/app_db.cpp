/*
 * Owns the note database's worker together with the repositories and DAOs built on it, and hands
 * them out by reference. An open call replaces the whole set: startWorker() closes the old one,
 * then builds worker, repositories and DAOs in that order, and close() takes them down with the
 * worker last. The accessors throw until a set exists. A host ends with shutdown() or close()
 * before the process exits.
 */
#include "dao/app_db.h"

#include "dao/category_dao.h"
#include "dao/database/db_worker.h"
#include "dao/note_changes.h"
#include "dao/note_dao.h"
#include "platform/platform.h"
#include "utils/log.h"

#include <QDir>
#include <stdexcept>

// Run on each openFile(), hence IF NOT EXISTS: an existing table is left as it is, so a column
// added here would not reach databases already made.
const char *const AppDB::kNoteSchema =
    "CREATE TABLE IF NOT EXISTS `note` (`id` INTEGER PRIMARY KEY AUTOINCREMENT, `title` TEXT, `content` TEXT, "
    "`contentType` INTEGER NOT NULL, `music` TEXT, `weather` INTEGER NOT NULL,`weatherLevel` INTEGER NOT NULL, "
    "`mood` TEXT, `moodLevel` TEXT,`location` TEXT, `time` INTEGER NOT NULL, `categoryId` INTEGER, `isRemove` "
    "INTEGER NOT NULL)";
const char *const AppDB::kNoteTimeIndexName = "note_time";
const char *const AppDB::kNoteTimeIndex = "CREATE INDEX IF NOT EXISTS note_time ON note (time)";
const char *const AppDB::kCategorySchema =
    "CREATE TABLE IF NOT EXISTS `category` (`id` INTEGER PRIMARY KEY AUTOINCREMENT, `categoryName` TEXT, "
    "`categoryCover` TEXT, `categoryDesc` TEXT, `noteCount` INTEGER NOT NULL, `parentCategoryId` INTEGER NOT "
    "NULL, `bgColor` INTEGER NOT NULL, `isDefault` INTEGER NOT NULL, `isLock` INTEGER NOT NULL, `time` INTEGER "
    "NOT NULL)";

AppDB::AppDB() = default;

AppDB::~AppDB()
{
    // Reached from a static destructor during exit, when the application object may be gone
    // already: the thread cannot be stopped safely any more, so leave it to the process's end.
    // Hosts close the database before they return from main.
    if (m_worker) {
        // release() drops the pointers without running destructors, unlike the reset() calls in
        // close().
        m_noteDao.release();
        m_categoryDao.release();
        m_noteRepository.release();
        m_categoryRepository.release();
        m_worker.release();
    }
}

AppDB &AppDB::instance()
{
    static AppDB db;
    return db;
}

// In the documents directory, never relative to the working directory.
QString AppDB::databaseDir() { return Platform::instance().documentsDir() + QStringLiteral("/databases"); }
QString AppDB::databasePath() { return databaseDir() + QStringLiteral("/note.db"); }

// A folder that can't be made throws here directly, not through the returned future.
QFuture<void> AppDB::open()
{
    const QString dir = databaseDir();
    qCDebug(lcDb).noquote() << QStringLiteral("open_dbpath = ") + dir;
    if (!QDir().mkpath(dir))
        throw std::runtime_error("cannot create the database folder " + dir.toStdString());
    return openFile(databasePath());
}

// Invalidates references handed out earlier by noteDao(), worker() and the other accessors to this
// set; callers must fetch them again after reopening.
void AppDB::startWorker()
{
    close();
    m_worker = std::make_unique<DbWorker>();
    m_noteRepository = std::make_unique<NoteRepositoryImpl>(*m_worker, &noteChanges());
    m_categoryRepository = std::make_unique<CategoryRepositoryImpl>(*m_worker);
    m_noteDao = std::make_unique<NoteDao>(*m_worker, *m_noteRepository, &noteChanges());
    m_categoryDao = std::make_unique<CategoryDao>(*m_categoryRepository);
}

QFuture<void> AppDB::openFile(const QString &filePath)
{
    startWorker();
    return m_worker->open(filePath, {QString::fromLatin1(kNoteSchema), QString::fromLatin1(kNoteTimeIndex),
                                       QString::fromLatin1(kCategorySchema)}, 1);
}

// Makes no folder and passes no schema, unlike open().
QFuture<void> AppDB::openToRead(bool alone)
{
    startWorker();
    return m_worker->openToRead(databasePath(), alone);
}

// True when the worker finished in time or none was open. On a timeout the objects are given up
// undestroyed, because the thread may still be using them; the accessors then throw as they do
// after close().
bool AppDB::shutdown(int msecs)
{
    if (m_worker && !m_worker->shutdown(QDeadlineTimer(msecs))) {
        qCDebug(lcDb).noquote() << QStringLiteral("database writes did not finish within %1 ms").arg(msecs);
        m_noteDao.release();
        m_categoryDao.release();
        m_noteRepository.release();
        m_categoryRepository.release();
        m_worker.release();
        return false;
    }
    close();
    return true;
}

void AppDB::close()
{
    m_noteDao.reset();
    m_categoryDao.reset();
    m_noteRepository.reset();
    m_categoryRepository.reset();
    m_worker.reset();
}

// Made on first use and left alone by close(), so the same object serves each database opened
// later and its listeners need not connect again.
NoteChanges &AppDB::noteChanges()
{
    if (!m_changes)
        m_changes = new NoteChanges;
    return *m_changes;
}

// The reference holds only until the next close, shutdown or open.
NoteDao &AppDB::noteDao()
{
    if (!m_noteDao)
        throw std::logic_error("the note database is not open");
    return *m_noteDao;
}

CategoryDao &AppDB::categoryDao()
{
    if (!m_categoryDao)
        throw std::logic_error("the note database is not open");
    return *m_categoryDao;
}

NoteRepositoryImpl &AppDB::noteRepository()
{
    if (!m_noteRepository)
        throw std::logic_error("the note database is not open");
    return *m_noteRepository;
}

DbWorker &AppDB::worker()
{
    if (!m_worker)
        throw std::logic_error("the note database is not open");
    return *m_worker;
}
