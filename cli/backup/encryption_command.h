#pragma once

struct CliArgs;
class CliSession;

// encryption on|off|status|passphrase: the diary's end-to-end encryption of backups and the sync.
// Passphrases are read from standard input only (see PassphraseInput):
//   on          the new passphrase; a second line, when there is one, must repeat it
//   passphrase  the new passphrase (optionally repeated on the next line), preceded by the current
//               one when the keyring holds no key
// on, passphrase and status print {"enabled","keyId","changedAt","keyInKeyring"}; off prints
// {"enabled":false}.
int runEncryptionCommand(const CliArgs &args, CliSession &session);
