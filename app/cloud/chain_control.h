#pragma once

#include "utils/app_error.h"

#include <QMutex>
#include <QString>
#include <atomic>

// A chain stopped by "取消"; not a failure the user has to be told about as one.
class ChainCancelled : public AppError {
public:
    ChainCancelled() : AppError(cancelledText()) {}
    void raise() const override { throw *this; }
    ChainCancelled *clone() const override { return new ChainCancelled(*this); }
};

// Shared by one running chain and its steps, on whatever thread they run: the cancel request,
// the point of no return of a restore, and the progress the card samples. Plain atomics, so a
// worker never signals the GUI thread per chunk.
class ChainControl {
public:
    // Any thread. Ignored once the chain has passed its commit point.
    void cancel();
    bool isCancelled() const { return m_state.load() == Cancelled; }
    void throwIfCancelled() const;
    // Marks the point after which the chain can no longer be cancelled; throws ChainCancelled
    // when a cancel came first.
    void beginCommit();
    bool isCommitting() const { return m_state.load() == Committing; }

    // The step's label shown while it runs; resets the progress to "busy".
    void setStep(const QString &label);
    QString step() const;
    // Bytes done of total; total <= 0 means "busy" (no measure).
    void setProgress(qint64 done, qint64 total);
    qint64 done() const { return m_done.load(); }
    qint64 total() const { return m_total.load(); }

private:
    enum State { Running, Cancelled, Committing };
    std::atomic<int> m_state{Running};
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
    mutable QMutex m_mutex;
    QString m_step;
};
