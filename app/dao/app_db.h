#pragma once

#include <QFuture>
#include <QString>
#include <memory>

class DbWorker;
class NoteChanges;
class NoteDao;
class CategoryDao;
class NoteRepositoryImpl;
class CategoryRepositoryImpl;

// Holds the note database and its data-access objects for the life of the process.
class AppDB {
public:
    static AppDB &instance();

    // Opens D/databases/note.db (creating folder, file and tables). Throws on failure.
    QFuture<void> open();
    // Opens a given database file; open() uses it with the default location.
    QFuture<void> openFile(const QString &filePath);
    // Opens the existing D/databases/note.db for reading only, writing nothing (DbWorker::openToRead).
    QFuture<void> openToRead(bool alone);
    // Drops the connection after every queued write (tests and the command line reopen another
    // diary).
    void close();
    // Waits at most `msecs` for the queued writes and the final sync. False when they did not
    // finish in time; the connection is then abandoned to the exiting process, never torn down
    // under a running job.
    bool shutdown(int msecs);
    bool isOpen() const { return m_worker != nullptr; }

    static QString databaseDir();
    static QString databasePath();

    // Every change of the notes, whoever made it; the same object across reopens, so lists that
    // follow it stay connected. Lives as long as the process.
    NoteChanges &noteChanges();

    // Throw std::logic_error before open() was called.
    NoteDao &noteDao();
    CategoryDao &categoryDao();
    DbWorker &worker();
    // For writes around the store (a sync taking in another machine's notes).
    NoteRepositoryImpl &noteRepository();

    static const char *const kNoteSchema;
    // The newest notes and a month's notes are found through it (added to older diaries on open).
    static const char *const kNoteTimeIndex;
    static const char *const kNoteTimeIndexName;
    static const char *const kCategorySchema;

private:
    AppDB();
    ~AppDB();
    // Closes what is open and starts a new database thread with its repositories and DAOs.
    void startWorker();

    NoteChanges *m_changes = nullptr; // created on first use, on the GUI thread; never freed
    std::unique_ptr<DbWorker> m_worker;
    std::unique_ptr<NoteRepositoryImpl> m_noteRepository;
    std::unique_ptr<CategoryRepositoryImpl> m_categoryRepository;
    std::unique_ptr<NoteDao> m_noteDao;
    std::unique_ptr<CategoryDao> m_categoryDao;
};
