/*
 * Runs a sealing thread that trails a writer through a growing file. settled() and finish() raise
 * `m_settled` and `m_writerDone` under the mutex and wake run(), which seals up to the promised
 * point and waits again. `m_error` and `m_committed` are set by the thread and read by finish()
 * only after the join, so they need no lock.
 */
#include "crypto/sealing_follower.h"

#include "utils/app_error.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {
constexpr qint64 kPiece = 1 << 20;

// Closes the descriptor on each way out of run(), exceptions included.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};
} // namespace

// The thread starts inside the initializer list, so `m_thread` must stay the last member declared:
// run() uses the others at once.
SealingFollower::SealingFollower(QString source, QString target, KeyPtr key, std::optional<KeyWrap> wrap,
                                 SealedFile::CancelCheck checkCancel)
    : m_source(std::move(source)), m_target(std::move(target)), m_key(std::move(key)), m_wrap(std::move(wrap)),
      m_checkCancel(std::move(checkCancel)), m_thread([this] { run(); })
{
}

SealingFollower::~SealingFollower()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void SealingFollower::settled(qint64 bytes)
{
    {
        std::lock_guard lock(m_mutex);
        // The mark never moves back, so calls that arrive out of order do no harm.
        m_settled = qMax(m_settled, bytes);
    }
    m_wake.notify_all();
}

void SealingFollower::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_writerDone = true;
    }
    m_wake.notify_all();
    m_thread.join();
    m_thread = std::thread([] {}); // the destructor joins one
    if (m_error)
        std::rethrow_exception(m_error);
    if (!m_committed)
        throw AppError(tr("无法写入 %1").arg(m_target));
}

void SealingFollower::run()
{
    try {
        // Written beside the target under a hidden name and renamed over it when whole, as the
        // unsealed archive is: the target is never half written.
        const QFileInfo target(m_target);
        QTemporaryFile out(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
        if (!out.open())
            throw AppError(tr("无法写入 %1: %2").arg(m_target, out.errorString()));
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        SealedWriter writer(out, *m_key, m_wrap);
        QByteArray buffer(kPiece, Qt::Uninitialized);
        Fd in;
        qint64 done = 0;
        for (;;) {
            qint64 until = 0;
            bool last = false;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stop || m_writerDone || m_settled > done; });
                if (m_stop)
                    return;
                // Copied under the lock, then used without it, so the writer isn't held up while a
                // batch is read and sealed.
                until = m_settled;
                last = m_writerDone;
            }
            // Opened when there is first something to read, so the source need not exist when the
            // follower is made.
            if (in.fd < 0) {
                in.fd = ::open(QFile::encodeName(m_source).constData(), O_RDONLY | O_CLOEXEC);
                if (in.fd < 0)
                    throw AppError(tr("无法读取 %1").arg(m_source));
            }
            if (last) {
                const off_t size = ::lseek(in.fd, 0, SEEK_END);
                if (size < 0)
                    throw AppError(tr("无法读取 %1").arg(m_source));
                // Takes in what was never announced: with 5 MiB settled and a 7 MiB file, the last
                // round reads on to 7.
                until = qMax(until, qint64(size));
            }
            while (done < until) {
                if (m_checkCancel)
                    m_checkCancel();
                const ssize_t n = ::pread(in.fd, buffer.data(), size_t(qMin(kPiece, until - done)), off_t(done));
                if (n < 0 && errno == EINTR)
                    continue;
                // Zero means the file is shorter than was promised, which is an error here and not
                // an end.
                if (n <= 0)
                    throw AppError(tr("无法读取 %1").arg(m_source));
                writer.write(buffer.constData(), n);
                done += n;
            }
            if (last)
                break;
        }
        writer.finish();
        if (!out.flush())
            throw AppError(tr("无法写入 %1: %2").arg(m_target, out.errorString()));
        std::error_code error;
        // Replaces an existing target in one step, which QFile::rename would refuse to do.
        std::filesystem::rename(QFile::encodeName(out.fileName()).toStdString(),
                                QFile::encodeName(m_target).toStdString(), error);
        if (error)
            throw AppError(tr("无法写入 %1: %2").arg(m_target, QString::fromStdString(error.message())));
        // Up to this point a stop or an exception lets QTemporaryFile delete the unfinished file.
        out.setAutoRemove(false);
        m_committed = true;
    } catch (...) {
        // An exception leaving a thread's function would end the process, so it is kept for
        // finish() to rethrow.
        m_error = std::current_exception();
    }
}
