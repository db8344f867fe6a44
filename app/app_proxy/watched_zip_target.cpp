/*
 * Serves libzip's write commands from one file descriptor and reports the growing prefix of the
 * file that is final. Commands arrive through a static callback, which forwards them to the
 * object's handler. The handler tracks the write position, the end of the file and the settled
 * count, where the settled count never passes the end. Seeking back to the end, or committing,
 * raises the settled count and calls the listener.
 */
#include "app_proxy/watched_zip_target.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

WatchedZipTarget::WatchedZipTarget(QString path, Settled settled) : m_path(std::move(path)), m_settled(std::move(settled))
{
    zip_error_init(&m_error);
}

zip_source_t *WatchedZipTarget::makeSource(zip_error_t *error)
{
    // libzip keeps a bare pointer to this object, so the target must outlive the source and any
    // archive that owns it.
    return zip_source_function_create(&WatchedZipTarget::callback, this, error);
}

zip_int64_t WatchedZipTarget::callback(void *self, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    return static_cast<WatchedZipTarget *>(self)->handle(data, length, command);
}

zip_int64_t WatchedZipTarget::fail(int zipError, int systemError)
{
    // Kept in the object because libzip fetches the details later with a separate ZIP_SOURCE_ERROR
    // command.
    zip_error_set(&m_error, zipError, systemError);
    return -1;
}

zip_int64_t WatchedZipTarget::handle(void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    const QByteArray path = QFile::encodeName(m_path);
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    case ZIP_SOURCE_STAT:
        return fail(ZIP_ER_READ, ENOENT); // always a new archive (how libzip is told "no file yet")
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&m_error, data, length);
    case ZIP_SOURCE_FREE:
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return 0;
    case ZIP_SOURCE_BEGIN_WRITE:
        m_fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return fail(ZIP_ER_OPEN, errno);
        m_pos = m_end = m_settledBytes = 0;
        return 0;
    case ZIP_SOURCE_WRITE: {
        if (m_pos < m_settledBytes)
            return fail(ZIP_ER_INTERNAL); // a settled byte would change: never hand out a wrong archive
        const char *bytes = static_cast<const char *>(data);
        for (zip_uint64_t done = 0; done < length;) {
            // Writes at an explicit offset, so the descriptor's own position plays no part; short
            // writes loop on, and an interrupted call is repeated.
            const ssize_t n = ::pwrite(m_fd, bytes + done, length - done, off_t(m_pos + qint64(done)));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return fail(ZIP_ER_WRITE, errno);
            done += zip_uint64_t(n);
        }
        m_pos += qint64(length);
        // Rewriting a header inside the file leaves the end alone: 40 bytes at position 200 of a
        // 500-byte file move the position to 240, while the end stays 500.
        m_end = qMax(m_end, m_pos);
        return zip_int64_t(length);
    }
    case ZIP_SOURCE_SEEK_WRITE: {
        auto *args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &m_error);
        if (!args)
            return -1;
        const qint64 base = args->whence == SEEK_SET ? 0 : args->whence == SEEK_CUR ? m_pos : m_end;
        const qint64 target = base + args->offset;
        // Seeking past the end is refused, so the file cannot get a hole that would be counted as
        // settled.
        if (target < 0 || target > m_end)
            return fail(ZIP_ER_INVAL);
        m_pos = target;
        // With 200 bytes settled and the end at 500, a return to 500 reports 500. A second seek to
        // the same end reports nothing, as the count has not grown.
        if (m_pos == m_end && m_end > m_settledBytes) {
            m_settledBytes = m_end;
            m_settled(m_settledBytes);
        }
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
        return m_pos;
    case ZIP_SOURCE_COMMIT_WRITE:
        if (::close(m_fd) != 0) {
            m_fd = -1;
            return fail(ZIP_ER_WRITE, errno);
        }
        m_fd = -1;
        // Only a successful close settles the rest, including whatever was written since the last
        // return to the end. This report is made even if the count is unchanged.
        m_settledBytes = m_end;
        m_settled(m_settledBytes);
        return 0;
    case ZIP_SOURCE_ROLLBACK_WRITE:
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        ::unlink(path.constData());
        return 0;
    case ZIP_SOURCE_REMOVE:
        ::unlink(path.constData());
        return 0;
    default:
        return fail(ZIP_ER_OPNOTSUPP);
    }
}
