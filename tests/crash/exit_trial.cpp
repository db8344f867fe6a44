// A process that ends right after archive work on pooled threads, as `tavelle backup`, the app and
// the tests do. exit_trials.py starts it many times at once and counts the runs that crash on the
// way out (a pool thread still freeing its OpenSSL state while the exit handlers tear OpenSSL down).
#include "platform/background_work.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <zip.h>

namespace {
// libzip names its temporary file with random bytes from OpenSSL, on the calling thread.
void writeArchive(const QString &path)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        qFatal("zip_open failed: %d", error);
    static const char kText[] = "entry";
    zip_source_t *source = zip_source_buffer(archive, kText, sizeof kText - 1, 0);
    if (!source || zip_file_add(archive, "entry.txt", source, 0) < 0 || zip_close(archive) != 0)
        qFatal("writing %s failed", qPrintable(path));
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QList<QFuture<void>> jobs;
    for (int i = 0; i < QThreadPool::globalInstance()->maxThreadCount() + 2; ++i)
        jobs << QtConcurrent::run(writeArchive, dir.filePath(QStringLiteral("a%1.zip").arg(i)));
    for (QFuture<void> &job : jobs)
        job.waitForFinished();
    BackgroundWork::finish();
    return 0;
}
