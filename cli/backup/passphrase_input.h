#pragma once

#include <QString>
#include <optional>

// Passphrases on the command line come from standard input only, one line each, never from the
// arguments (which other users see in the process list). A terminal gets a prompt on stderr and
// no echo; a pipe or file is read as it is.
namespace PassphraseInput {
// Whether standard input is a terminal (the person types, and is asked).
bool interactive();
// The next line of standard input without its line end, or nothing at its end. Bytes are read one
// at a time, so a later read gets the next line. `prompt` is shown on a terminal only. Throws
// AppError when the line is not UTF-8 text.
std::optional<QString> readLine(const QString &prompt);
// Makes every passphrase the work asks for (an archive sealed elsewhere, an encrypted sync being
// joined) the next line of standard input.
void installStdinAsker();
// True when the work asked for a passphrase and standard input had none left.
bool askedPastEnd();
} // namespace PassphraseInput
