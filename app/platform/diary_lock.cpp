/*
 * Keeps one process-wide FileLock on the diary folder and decides when it may be exclusive.
 * acquire() fills the static Held record; share() and the end of a Restore guard both go through
 * backToShared(), which lowers the lock only once neither opening nor a restore needs it. Guards
 * carry the generation they were made in, so one that outlives release() cannot touch the count of
 * a later lock.
 */
#include "platform/diary_lock.h"

#include "platform/diary_folder.h"
#include "platform/file_lock.h"
#include "utils/app_error.h"
#include "utils/log.h"
#include "utils/storage_fault.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <memory>
#include <utility>

namespace {
struct Held {
    std::unique_ptr<FileLock> lock;
    QString home;
    bool opening = false; // alone since acquire(), until share()
    int restores = 0;     // Restore guards alive
    quint64 generation = 0; // a guard outliving its lock (released, taken again) counts for nothing
};

Held &state()
{
    static Held state;
    return state;
}

void backToShared()
{
    Held &h = state();
    if (!h.lock || h.opening || h.restores > 0 || h.lock->mode() == FileLock::Mode::Shared)
        return;
    // Lowering a lock never waits for anyone.
    if (!h.lock->tryLock(FileLock::Mode::Shared))
        qCWarning(lcApp).noquote() << "the diary lock could not go back to shared use:" << h.lock->path();
}
} // namespace

void DiaryLock::acquire(const QString &home)
{
    release();
    // Must come before the lock file is made: `tavelle.lock` is itself one of the marks
    // checkUsable() accepts, so a lock made first would let any folder pass.
    DiaryFolder::checkUsable(home);
    if (!QDir().mkpath(home)) {
        Fault fault = fileFault(home);
        throw AppError(QStringLiteral("cannot create the diary folder %1: %2")
                           .arg(home, fault == Fault::None ? QStringLiteral("permission denied")
                                                           : faultWordsEnglish(fault)),
                       fault == Fault::None ? Fault::ReadOnly : fault);
    }
    DiaryFolder::makePrivate(home);
    auto lock = std::make_unique<FileLock>(QDir(home).filePath(kFileName));
    const QDeadlineTimer deadline(kWaitMs);
    bool alone = false;
    for (;;) {
        // Exclusive is tried first and succeeds only if nobody else holds the lock. When shared is
        // refused too, someone has it exclusively, and both are tried again about every 20 ms
        // until the deadline.
        alone = lock->tryLock(FileLock::Mode::Exclusive);
        if (alone || lock->tryLock(FileLock::Mode::Shared))
            break;
        if (deadline.hasExpired())
            throw AppError(QStringLiteral("the diary %1 is in use by another Tavelle process that has it to itself "
                                          "(restoring it, or opening it)")
                               .arg(home),
                           Fault::InUse);
        QThread::msleep(20);
    }
    qCDebug(lcApp).noquote() << QStringLiteral("diary lock = %1").arg(alone ? "alone" : "shared");
    Held &h = state();
    // Stored only after success: release() emptied the record at the start, so a throw above
    // leaves held() false.
    h.lock = std::move(lock);
    h.home = home;
    h.opening = alone;
    h.restores = 0;
    ++h.generation;
}

void DiaryLock::release()
{
    Held &h = state();
    h.lock.reset();
    h.home.clear();
    h.opening = false;
    h.restores = 0;
    ++h.generation;
}

bool DiaryLock::held() { return state().lock != nullptr; }

bool DiaryLock::alone()
{
    const Held &h = state();
    return h.lock && h.lock->mode() == FileLock::Mode::Exclusive;
}

void DiaryLock::share()
{
    state().opening = false;
    backToShared();
}

DiaryLock::Restore::Restore(Restore &&other) noexcept
    : m_counted(std::exchange(other.m_counted, false)), m_generation(other.m_generation)
{
}

DiaryLock::Restore::~Restore()
{
    Held &h = state();
    // m_counted is false for a guard that was moved from and for one made while no lock was held.
    // With two guards alive, the first to end lowers the count from 2 to 1 and the lock stays
    // exclusive.
    if (!m_counted || m_generation != h.generation)
        return;
    --h.restores;
    backToShared();
}

DiaryLock::Restore DiaryLock::exclusiveForRestore()
{
    Held &h = state();
    if (!h.lock)
        return Restore(false, 0);
    // If the lock is already exclusive this succeeds at once, so a restore during opening, or a
    // second one, only raises the count.
    if (!h.lock->tryLock(FileLock::Mode::Exclusive))
        throw AppError(QStringLiteral("cannot restore while another Tavelle process has the diary %1 open; close the "
                                      "Tavelle app (or let the other tavelle command finish) first")
                           .arg(h.home),
                       Fault::InUse);
    ++h.restores;
    return Restore(true, h.generation);
}
