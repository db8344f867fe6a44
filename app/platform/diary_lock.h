#pragma once

#include <QString>

// One process at a time per diary folder: the app or one command-line run. Taken before anything
// in the folder is opened or written, held until release() or the process ends.
class DiaryLock {
public:
    static inline const QString kFileName = QStringLiteral("tavelle.lock");

    // Throws AppError: Fault::InUse when another live process holds the diary, or the file-system
    // fault (full disk, read-only folder) that kept the lock from being written.
    static void acquire(const QString &home);
    static void release();
    static bool held();
};
