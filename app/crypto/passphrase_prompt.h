#pragma once

#include <QString>
#include <functional>
#include <optional>

// How work on any thread asks the person for a passphrase it needs (joining an encrypted sync,
// restoring an archive sealed elsewhere): the app shows a dialog, the command line reads one line
// of standard input. Without an installed asker nobody is asked and the work fails in words.
namespace PassphrasePrompt {
using Asker = std::function<std::optional<QString>(const QString &question)>;
// Replaces the process's asker (an empty one removes it).
void install(Asker asker);
// The answer, or nothing when cancelled or nobody can be asked. Blocks the calling thread.
std::optional<QString> ask(const QString &question);
} // namespace PassphrasePrompt
