#pragma once

#include "crypto/key_wrap.h"
#include "crypto/sealed_stream.h"

#include <QCoreApplication>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

// Seals a file into `target` on a thread of its own while another thread is still writing the
// file: it takes the bytes the writer has called final, then the rest once the writer is done.
// The two halves of the work run side by side instead of one after the other. The target is
// written whole or not at all.
class SealingFollower {
    Q_DECLARE_TR_FUNCTIONS(SealingFollower)

public:
    SealingFollower(QString source, QString target, KeyPtr key, std::optional<KeyWrap> wrap,
                    SealedFile::CancelCheck checkCancel = {});
    // Stops the thread; without a finish() that succeeded, the target is left as it was.
    ~SealingFollower();
    SealingFollower(const SealingFollower &) = delete;
    SealingFollower &operator=(const SealingFollower &) = delete;

    // The source's first `bytes` bytes will not change again. Any thread.
    void settled(qint64 bytes);
    // The writer is done and the source whole: seals the rest and puts the target in place.
    // Rethrows what stopped the sealing.
    void finish();

private:
    void run();

    const QString m_source;
    const QString m_target;
    const KeyPtr m_key;
    const std::optional<KeyWrap> m_wrap;
    const SealedFile::CancelCheck m_checkCancel;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    qint64 m_settled = 0;
    bool m_writerDone = false;
    bool m_stop = false;
    bool m_committed = false;
    std::exception_ptr m_error;
    std::thread m_thread;
};
