/*
 * Holds the state that a chain and its steps share across threads. The state leaves Running once,
 * for Cancelled or Committing, by compare-exchange, so a cancel racing a commit has one winner.
 */
#include "cloud/chain_control.h"

void ChainControl::cancel()
{
    int expected = Running;
    m_state.compare_exchange_strong(expected, Cancelled);
}

void ChainControl::throwIfCancelled() const
{
    if (isCancelled())
        throw ChainCancelled();
}

void ChainControl::beginCommit()
{
    int expected = Running;
    // A failed exchange puts the state it found into expected: Cancelled throws, while Committing
    // lets a repeated call pass.
    if (!m_state.compare_exchange_strong(expected, Committing) && expected == Cancelled)
        throw ChainCancelled();
}

void ChainControl::setStep(const QString &label)
{
    {
        QMutexLocker lock(&m_mutex);
        m_step = label;
    }
    m_total.store(0);
    m_done.store(0);
}

QString ChainControl::step() const
{
    QMutexLocker lock(&m_mutex);
    return m_step;
}

void ChainControl::setProgress(qint64 done, qint64 total)
{
    m_total.store(total);
    // Clamped when there is a measure: 120 of 100 is stored as 100.
    m_done.store(total > 0 ? qBound<qint64>(0, done, total) : done);
}
