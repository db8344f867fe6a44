/*
 * Runs a whole import on a worker thread while the service object stays on its own. importFrom
 * creates a State shared by both sides, through which cancellation goes in and progress comes out.
 * run() then unpacks or locates the source, detects the format, reads the entries, stages their
 * pictures, writes the notes and finally moves the pictures in. That order matters: until the
 * database write commits, everything produced lives in a temporary folder that is removed on any
 * exit, so a failure or cancellation before then leaves notes and picture folder alone.
 */
#include "exchange/import/import_service.h"

#include "app_proxy/app_archive.h"
#include "app_proxy/app_path.h"
#include "dao/app_db.h"
#include "dao/database/note_repository_impl.h"
#include "exchange/import/picture_stage.h"
#include "exchange/import/readers.h"
#include "exchange/import/source_files.h"
#include "utils/app_error.h"
#include "utils/await.h"
#include "exchange/exchange_log.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QPointer>
#include <QUuid>
#include <QtConcurrent>
#include <atomic>

// Held by shared_ptr on both sides, so the worker can go on using it after the service is
// destroyed. The service's thread sets `cancelled` and the worker polls it; `mutex` guards
// sinceShown and lastStep.
struct ImportService::State {
    std::atomic<bool> cancelled{false};
    // Becomes null when the service is destroyed, which turns progress calls still in the queue
    // into no-ops.
    QPointer<ImportService> owner;
    QMutex mutex;
    QElapsedTimer sinceShown;
    QString lastStep;

    void checkCancel() const
    {
        if (cancelled.load())
            throw AppError(cancelledText());
    }

    // A few times a second at most, and always at a step's change and end.
    void progress(const QString &step, qint64 done, qint64 total)
    {
        {
            QMutexLocker lock(&mutex);
            const bool changed = step != lastStep;
            // Within one step, calls at 0, 40 and 120 ms show the first and the third. A step
            // without a measure (total <= 0) is shown once, when it begins, and its repeats are
            // dropped.
            if (!changed && (total <= 0 || (done != total && sinceShown.isValid() && sinceShown.elapsed() < 100)))
                return;
            lastStep = step;
            sinceShown.start();
        }
        // Posted through the application, which outlives the service; the service is looked at
        // only on its own thread.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [o = owner, step, done, total] {
            if (o)
                emit o->progressChanged(step, done, total);
        }, Qt::QueuedConnection);
    }
};

namespace {

// Removes the import's working folder however the import ends.
struct WorkFolder {
    // Each import gets its own folder through the random suffix, so two services importing at once
    // do not share files.
    QString path;
    WorkFolder()
        : path(AppPath::getTempDir() + QStringLiteral("/import-")
               + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8))
    {
        if (!QDir().mkpath(path))
            throw AppError(ImportService::tr("无法创建工作文件夹 %1").arg(path));
        // The folder will hold a diary's unpacked text and pictures, so access is limited to the
        // owner.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ~WorkFolder() { QDir(path).removeRecursively(); }
};

bool isZip(const QString &path)
{
    QFile f(path);
    // The first four bytes decide, not the suffix, so a renamed archive is still unpacked. A
    // shorter or unreadable file simply is not a zip.
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("PK\x03\x04", 4);
}

// An archive that wraps its export in one folder is read from inside it.
QString unwrapped(QString folder)
{
    for (;;) {
        const QDir dir(folder);
        const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
        const QStringList dirs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (!files.isEmpty() || dirs.size() != 1 || dirs.first() == QLatin1String("photos"))
            return folder;
        folder = dir.filePath(dirs.first());
    }
}

QString stepName(int step)
{
    switch (step) {
    case 0: return ImportService::tr("解压");
    case 1: return ImportService::tr("读取");
    case 2: return ImportService::tr("复制图片");
    default: return ImportService::tr("写入");
    }
}

ImportResult run(const std::shared_ptr<ImportService::State> &state, const QString &path,
                 std::optional<ImportFormat> format, NoteRepositoryImpl &notes)
{
    const QFileInfo info(path);
    const QString shown = info.fileName().isEmpty() ? path : info.fileName();
    if (!info.exists())
        throw AppError(ImportService::tr("找不到 %1").arg(path));
    if (!info.isReadable())
        throw AppError(ImportService::tr("无法读取 %1").arg(path));
    // Declared before everything that uses the folder, so it is destroyed last and removes the
    // folder after they are gone.
    WorkFolder work;
    const auto cancelled = [state] { return state->cancelled.load(); };
    const auto checkCancel = [state] { state->checkCancel(); };
    // Binds a step number into the two-argument callback that the reader, the picture stage and
    // the writer take, so none of them needs to know about steps.
    auto progressOf = [state](int step) {
        return [state, step](qint64 done, qint64 total) { state->progress(stepName(step), done, total); };
    };

    QString root;
    QString source;
    try {
        if (info.isFile() && isZip(path)) {
            const QString unpacked = work.path + QStringLiteral("/source");
            // Bytes of the archive are no measure of entries: the unpacking shows as busy.
            AppArchive::unzip(path, unpacked, [state](qint64, qint64) { state->progress(stepName(0), 0, 0); }, cancelled);
            root = unwrapped(unpacked);
            source = root;
        } else if (info.isFile() && info.suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0) {
            // A file named .zip without the signature is refused here; otherwise it would go on to
            // detection and be reported as an unknown format.
            throw AppError(ImportService::tr("不是有效的 zip 压缩包"));
        } else {
            // `root` is the folder that SourceFiles works from and `source` is what the reader
            // opens. For a lone file they differ: the root is the folder around it, where a photos
            // folder may sit.
            root = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
            source = info.absoluteFilePath();
        }
        state->checkCancel();
        // A format given by the caller is taken without detection, but still has to pass the
        // file-or-folder checks below.
        if (!format)
            format = ImportFormats::detect(source);
        if (!format)
            throw AppError(ImportService::tr("无法识别的格式 (支持 Day One、jrnl、RedNotebook、Markdown 文件夹和 SwashbucklerDiary 的导出)"));
        if (*format == ImportFormat::Jrnl && QFileInfo(source).isDir())
            throw AppError(ImportService::tr("jrnl 的导出应是一个 .json 文件"));
        if (*format == ImportFormat::RedNotebook && !QFileInfo(source).isDir())
            throw AppError(ImportService::tr("RedNotebook 的数据应是一个文件夹"));
        qCDebug(lcExchange).noquote() << QStringLiteral("import %1 as %2").arg(shown, ImportFormats::name(*format));

        const SourceFiles files(root);
        ReadControl control{checkCancel, progressOf(1)};
        QList<ImportEntry> entries = ImportFormats::reader(*format)(files, source, control);

        PictureStage pictures(work.path + QStringLiteral("/pictures"));
        // Has to come before the entries are moved into the const shared list, while they can
        // still be changed.
        pictures.take(entries, checkCancel, progressOf(2));

        struct Written {
            ImportCounts counts;
            QList<qint64> ids;
            QList<qsizetype> entries;
        };
        // Held by shared_ptr so the write callback owns what it fills in and reads. The same goes
        // for the entries and the format name it captures.
        auto written = std::make_shared<Written>();
        const QString formatName = ImportFormats::name(*format);
        auto shared = std::make_shared<const QList<ImportEntry>>(std::move(entries));
        awaitFuture(notes.writeAround([shared, formatName, written, checkCancel, progress = progressOf(3)](QSqlDatabase &db) {
            written->ids = ImportWriter::write(db, formatName, *shared, written->counts, checkCancel, progress,
                                              &written->entries);
            return written->ids;
        }));

        // Committed: from here on the import stands; the pictures of the notes written go in.
        QSet<QString> names;
        // written->entries holds indices into the entry list, so the pictures of skipped entries
        // are not asked for. The set moves a name used by several entries only once.
        for (qsizetype i : std::as_const(written->entries))
            for (const QString &n : pictures.namesOf(shared->at(i)))
                names.insert(n);
        const QStringList failed = pictures.moveIn(names, AppAssetPath::getImage());
        qCDebug(lcExchange).noquote() << QStringLiteral("import %1: %2 written, %3 skipped, %4 categories, %5 pictures")
                                             .arg(shown).arg(written->counts.imported).arg(written->counts.skipped)
                                             .arg(written->counts.categories).arg(names.size());
        // The notes are already committed by now, so the message gives their number along with the
        // pictures that failed.
        if (!failed.isEmpty())
            throw AppError(ImportService::tr("已导入 %1 篇日记, 但 %2 张图片无法放入图片文件夹").arg(written->counts.imported).arg(failed.size()));
        return ImportResult{*format, written->counts};
    } catch (const AppError &e) {
        // Once cancellation was requested, any AppError is reported as the cancellation, because
        // an interrupted step may fail with a message of its own.
        if (state->cancelled.load())
            throw AppError(cancelledText());
        // A lone file's reader names it already.
        const QString cause = e.message();
        const QString named = shown + QStringLiteral(": ");
        // If the cause already begins with "diary.json: ", that prefix is dropped so the name is
        // not shown twice.
        throw AppError(ImportService::tr("无法导入 %1: %2").arg(shown, cause.startsWith(named) ? cause.mid(named.size()) : cause),
                       e.fault());
    } catch (const std::exception &e) {
        throw AppError(ImportService::tr("无法导入 %1: %2").arg(shown, QString::fromUtf8(e.what())));
    }
}

} // namespace

ImportService::ImportService(QObject *parent) : QObject(parent) {}

ImportService::~ImportService()
{
    // Does not wait for the worker; it stops at its next check and cleans up its own folder.
    if (m_state)
        m_state->cancelled = true;
}

QFuture<ImportResult> ImportService::importFrom(const QString &path, std::optional<ImportFormat> format)
{
    // m_running is read and written without a lock, which holds as long as importFrom and cancel
    // are called on the service's thread; the continuation below runs there too.
    if (m_running)
        return QtFuture::makeExceptionalFuture<ImportResult>(AppError(ImportService::tr("已有导入在进行")));
    m_state = std::make_shared<State>();
    m_state->owner = this;
    m_running = true;
    m_lastCancelled = false;
    emit runningChanged(true);
    NoteRepositoryImpl &notes = AppDB::instance().noteRepository();
    auto state = m_state;
    // The continuation takes the future instead of its value so that it also runs after a failure;
    // done.result() then rethrows the worker's exception.
    return QtConcurrent::run([state, path, format, &notes] { return run(state, path, format, notes); })
        .then(this, [this, state](QFuture<ImportResult> done) {
            m_running = false;
            try {
                ImportResult result = done.result();
                emit runningChanged(false);
                return result;
            } catch (...) {
                // Set before the signal, so a slot on runningChanged(false) can already ask
                // lastRunCancelled().
                m_lastCancelled = state->cancelled.load();
                emit runningChanged(false);
                throw;
            }
        });
}

void ImportService::cancel()
{
    if (m_state && m_running)
        m_state->cancelled = true;
}
