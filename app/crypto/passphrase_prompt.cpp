/*
 * Holds one process-wide asker behind a mutex; ask() copies it out and calls the copy unlocked, so
 * a person slow to answer doesn't block install().
 */
#include "crypto/passphrase_prompt.h"

#include <QMutex>

namespace {
QMutex mutex;
PassphrasePrompt::Asker &current()
{
    static PassphrasePrompt::Asker asker;
    return asker;
}
} // namespace

void PassphrasePrompt::install(Asker asker)
{
    QMutexLocker lock(&mutex);
    current() = std::move(asker);
}

std::optional<QString> PassphrasePrompt::ask(const QString &question)
{
    Asker asker;
    {
        QMutexLocker lock(&mutex);
        asker = current();
    }
    if (!asker)
        return std::nullopt;
    return asker(question);
}
