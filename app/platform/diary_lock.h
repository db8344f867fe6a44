#pragma once

#include <QString>
#include <QtGlobal>

// `tavelle.lock` in the diary folder, held by every process that has the diary open: the app and
// any number of command-line runs share it. A process that opens the diary while no other has it
// holds it alone until share(), so it can settle what a killed process left behind; a restore
// holds it alone while it replaces the diary. A kernel lock (FileLock): a process that dies lets
// go at once and leaves nothing stale.
class DiaryLock {
public:
    static inline const QString kFileName = QStringLiteral("tavelle.lock");
    // How long opening waits for a process that has the diary alone (opening or restoring it).
    static constexpr int kWaitMs = 5000;

    // Taken before anything in the folder is opened or written: alone when no other process has
    // the diary open, else shared. Throws AppError: Fault::InUse when another process keeps the
    // diary to itself past kWaitMs, or the file-system fault that kept the lock file from being made.
    static void acquire(const QString &home);
    static void release();
    static bool held();
    // This process has the diary to itself now: no other process has it open.
    static bool alone();
    // Once opening is settled, lets other processes open the diary too. A running restore keeps it
    // alone until the restore ends.
    static void share();

    // Keeps the diary to this process while it lives; back in shared use after (unless opening
    // still has it alone).
    class Restore {
    public:
        Restore(Restore &&other) noexcept;
        Restore(const Restore &) = delete;
        Restore &operator=(const Restore &) = delete;
        Restore &operator=(Restore &&) = delete;
        ~Restore();

    private:
        friend class DiaryLock;
        Restore(bool counted, quint64 generation) : m_counted(counted), m_generation(generation) {}
        bool m_counted;
        quint64 m_generation;
    };
    // First thing of every restore, before anything is changed: takes the diary alone without
    // waiting. Throws AppError (Fault::InUse) when another process has it open. A process that
    // never took the diary lock (a test driving the library directly) is not checked.
    [[nodiscard]] static Restore exclusiveForRestore();
};
