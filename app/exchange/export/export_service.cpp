/*
 * Runs one export at a time in the background. exportNotes() checks the request, starts the
 * database reads and hands them to run() on a pool thread, which selects the notes, lets the
 * format's writer fill a working path and then moves the result to the target. A shared
 * ChainControl carries cancellation in and progress out; holding it in m_control is also what
 * marks the service as running. A timer polls it for progress, and a watcher clears it at the end.
 */
#include "exchange/export/export_service.h"

#include "app_proxy/app_path.h"
#include "cloud/chain_control.h"
#include "dao/app_db.h"
#include "dao/category_dao.h"
#include "dao/note_dao.h"
#include "exchange/export/export_set.h"
#include "utils/app_error.h"
#include "utils/future_util.h"
#include "utils/log.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QRandomGenerator>
#include <QTimer>
#include <QtConcurrent>
#include <filesystem>
#include <system_error>

namespace
{

// Checked before anything is read or written.
void checkTarget(const ExportRequest &request)
{
    const QFileInfo target(request.target);
    if (request.target.isEmpty())
        throw AppError(QCoreApplication::translate("ExportService", "没有指定导出位置"));
    // The parent folder must exist already; only the target itself is created.
    if (!target.absoluteDir().exists())
        throw AppError(QCoreApplication::translate("ExportService", "文件夹 %1 不存在").arg(target.absolutePath()));
    if (request.format == ExportFormat::Markdown) {
        if (target.exists() && !target.isDir())
            throw AppError(QCoreApplication::translate("ExportService", "%1 已存在且不是文件夹").arg(request.target));
        // Hidden and system entries count as content, because the final rename can replace a
        // folder only when it is truly empty.
        if (target.isDir() &&
            !QDir(request.target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            throw AppError(QCoreApplication::translate("ExportService", "文件夹 %1 不是空的").arg(request.target));
    } else if (target.isDir()) {
        throw AppError(QCoreApplication::translate("ExportService", "%1 是一个文件夹").arg(request.target));
    }
    if (request.from && request.to && *request.from > *request.to)
        throw AppError(QCoreApplication::translate("ExportService", "开始日期晚于结束日期"));
}

// A hidden working name beside the target, so the final move stays on one file system.
QString workingPath(const QString &target)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part-") +
           QString::number(QRandomGenerator::global()->generate(), 36);
}

void removeWorking(const QString &path)
{
    // A symbolic link is removed itself and not followed into the folder it points to. exists()
    // follows links, so a dangling one needs the isSymLink() test.
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else if (info.exists() || info.isSymLink())
        QFile::remove(path);
}

ExportResult run(const ExportRequest &request, const ExportWriter &writer, QFuture<NoteRefList> notes,
                 QFuture<QList<Category>> categories, ChainControl &control)
{
    // Blocks this pool thread until the read is done, and rethrows its error if it failed.
    const QList<Category> all = categories.result();
    // An unknown category is reported as such, instead of ending in an export without notes.
    if (request.categoryId &&
        std::none_of(all.begin(), all.end(), [&](const Category &c) { return c.id == *request.categoryId; }))
        throw AppError(QCoreApplication::translate("ExportService", "没有编号为 %1 的分类").arg(*request.categoryId));
    const ExportSet set =
        ExportSet::select(notes.result(), all, request, AppPath::getAssetsDir() + QStringLiteral("image/"));
    // A cancel during the reads stops here, before anything is written.
    control.throwIfCancelled();

    const QString absoluteTarget = QFileInfo(request.target).absoluteFilePath();
    const QString working = workingPath(absoluteTarget);
    try {
        writer(set, working, control);
        // Comes after all the writing and before the move, the step that makes the export visible
        // at the target.
        control.beginCommit();
        std::error_code error;
        // rename(2) replaces a file, or an empty folder with a folder, in one step.
        std::filesystem::rename(QFile::encodeName(working).toStdString(),
                                QFile::encodeName(absoluteTarget).toStdString(), error);
        // Thrown inside the try block, so a failed move also removes the working copy.
        if (error)
            throw AppError(QCoreApplication::translate("ExportService", "无法移动到 %1: %2")
                               .arg(absoluteTarget, QString::fromLocal8Bit(error.message())));
    } catch (...) {
        // Catches everything, a cancellation included, so that no partial export stays behind; the
        // rethrow puts the error into the future.
        removeWorking(working);
        throw;
    }
    qCDebug(lcFiles) << "export:" << ExportRequest::formatName(request.format) << set.entries.size() << "notes";
    return {set.entries.size(), absoluteTarget};
}

} // namespace

ExportService::ExportService(QObject *parent) : QObject(parent), m_sampler(new QTimer(this))
{
    // Progress is sampled ten times a second, so the number of signals does not grow with the
    // number of notes.
    m_sampler->setInterval(100);
    connect(m_sampler, &QTimer::timeout, this, [this] {
        if (m_control)
            emit progressChanged(QCoreApplication::translate("ExportService", "导出"), m_control->done(),
                                 m_control->total());
    });
}

ExportService::~ExportService()
{
    // Asks the run to stop without waiting for it. The task holds copies and its own share of the
    // control, not this object, so it may finish later.
    if (m_control)
        m_control->cancel();
}

QFuture<ExportResult> ExportService::exportNotes(const ExportRequest &request)
{
    if (isRunning())
        return QtFuture::makeExceptionalFuture<ExportResult>(
            AppError(QCoreApplication::translate("ExportService", "已有一个导出在进行")));
    // Problems found before the start come back as a failed future, so the caller handles them in
    // the same way as errors of the run.
    const ExportWriter writer = ExportWriters::find(request.format);
    try {
        if (!writer)
            throw AppError(QCoreApplication::translate("ExportService", "无法导出为 %1: 这个程序不带它的写出部分")
                               .arg(ExportRequest::formatName(request.format)));
        checkTarget(request);
    } catch (const AppError &e) {
        return QtFuture::makeExceptionalFuture<ExportResult>(e);
    }
    AppDB &db = AppDB::instance();
    QFuture<NoteRefList> notes = db.noteDao().getByTimeDesc();
    QFuture<QList<Category>> categories = db.categoryDao().getByTimeDesc();
    // Shared by the service, the task and the watcher's handler, so it lives until the last of
    // them lets go.
    auto control = std::make_shared<ChainControl>();
    m_control = control;
    m_lastCancelled = false;
    QFuture<ExportResult> future = QtConcurrent::run(
        [request, writer, notes, categories, control] { return run(request, writer, notes, categories, *control); });
    auto *watcher = new QFutureWatcher<ExportResult>(this);
    // Connected before setFuture(), so even a run that ends at once is noticed.
    connect(watcher, &QFutureWatcher<ExportResult>::finished, this, [this, watcher, control] {
        watcher->deleteLater();
        // Acts only if this run's control is still the current one; finished() relies on this, as
        // it reads m_control without a null test.
        if (m_control == control)
            finished(control->isCancelled());
    });
    watcher->setFuture(future);
    m_sampler->start();
    emit runningChanged(true);
    // The future can be done before the watcher's signal is delivered, and until then isRunning()
    // still says true.
    return future;
}

void ExportService::finished(bool cancelled)
{
    m_sampler->stop();
    // The last sample must come before the reset, or the final counts between two timer ticks
    // would be lost. m_lastCancelled is set before runningChanged(false), so a listener reads the
    // outcome of this run.
    emit progressChanged(QCoreApplication::translate("ExportService", "导出"), m_control->done(), m_control->total());
    m_control.reset();
    m_lastCancelled = cancelled;
    emit runningChanged(false);
}

bool ExportService::isRunning() const
{
    return m_control != nullptr;
}

void ExportService::cancel()
{
    // Only a request: the service counts as running until the task has ended and finished() is
    // called.
    if (m_control)
        m_control->cancel();
}

QString ExportService::freeTarget(const QString &dir, ExportFormat format, qint64 nowMs)
{
    const QString stem = dir + QStringLiteral("/Tavelle-") +
                         QDateTime::fromMSecsSinceEpoch(nowMs).toString(QStringLiteral("yyyy-MM-dd-HHmm"));
    const QString suffix = ExportRequest::suffixOf(format);
    QString path = stem + suffix;
    // For HTML at 09:30 the tries are "Tavelle-2024-05-01-0930.html", then "-0930-2.html",
    // "-0930-3.html" and so on. A dangling link counts as taken, although exists() says false for
    // it.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = stem + QLatin1Char('-') + QString::number(n) + suffix;
    return path;
}
