#pragma once

#include <QString>
#include <functional>
#include <zip.h>

// A libzip write target that is a plain file written in place and tells how far its bytes have
// settled: libzip goes back only to finish the entry it is writing (its local header), so once it
// returns to the end of the file, everything before that point is final. A reader can then take
// the archive while it is still being written (sealing it on another thread).
class WatchedZipTarget {
public:
    // Called on the writing thread with the count of leading bytes that will not change again.
    using Settled = std::function<void(qint64 bytes)>;

    WatchedZipTarget(QString path, Settled settled);
    // A libzip source over this target, for zip_open_from_source (owned by the archive after).
    zip_source_t *makeSource(zip_error_t *error);

private:
    static zip_int64_t callback(void *self, void *data, zip_uint64_t length, zip_source_cmd_t command);
    zip_int64_t handle(void *data, zip_uint64_t length, zip_source_cmd_t command);
    zip_int64_t fail(int zipError, int systemError = 0);

    QString m_path;
    Settled m_settled;
    zip_error_t m_error;
    int m_fd = -1;
    qint64 m_pos = 0;
    qint64 m_end = 0;
    qint64 m_settledBytes = 0;
};
