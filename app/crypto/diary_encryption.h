#pragma once

#include "crypto/key_wrap.h"
#include "crypto/secret_key.h"

#include <QCoreApplication>
#include <QFuture>
#include <QString>
#include <optional>

// The diary's encryption state and its key. While encryption is on, "encryption.json" in the
// diary folder holds the passphrase wrap of the data key (public, like the one on the server); the
// key itself is kept in the system keyring and, once read or unlocked, in this process's memory, so
// a passphrase is turned into a key at most once per run. Thread-safe; keyring calls go through
// futures on the calling (GUI or main) thread.
class DiaryEncryption {
    Q_DECLARE_TR_FUNCTIONS(DiaryEncryption)

public:
    struct State {
        bool enabled = false;
        std::optional<KeyWrap> wrap;
        // The key of encryption that was turned off, until the sync has taken its data off the server.
        QString retiredKeyId;
    };

    // Throws AppError when the file is damaged.
    static State state();
    static bool isEnabled();
    // Written whole or not at all.
    static void saveEnabled(const KeyWrap &wrap);
    static void saveDisabled(const QString &retiredKeyId);
    static void clearRetired();

    // The key of this process for `keyId` (the diary's, or one an archive was opened with), or null.
    static KeyPtr knownKey(const QString &keyId);
    static void remember(const KeyPtr &key);
    // Forgets every key held in memory (turning encryption off, tests).
    static void forgetAll();

    // Reads the keyring once per process when encryption is on; never fails (a keyring that cannot
    // answer leaves the passphrase to be asked when the key is needed).
    static QFuture<void> ensureLoaded();
    static QFuture<void> storeInKeyring(const KeyPtr &key);
    static QFuture<void> removeFromKeyring();
    // A key unlocked with a passphrase during work, not yet in the keyring: stored there (and the
    // mark cleared). Call on the GUI or main thread after the work.
    static QFuture<void> storeUnsavedKey();

    // For work on any thread: the diary's key, asking for the passphrase when this process holds
    // none. Throws AppError when encryption is off, nobody answers, or the passphrase is wrong.
    static KeyPtr diaryKey();
    // The key that opens a file or record from elsewhere: one held, else the passphrase is asked
    // (`question`) and `wrap` opened with it. Throws AppError.
    static KeyPtr keyFor(const QString &keyId, const std::optional<KeyWrap> &wrap, const QString &question);
    // Makes the diary's encryption the one of `wrap` (joining an encrypted sync): the state file is
    // written and the key kept, to be stored in the keyring by storeUnsavedKey().
    static void adopt(const KeyWrap &wrap, const KeyPtr &key);

    static QString keyringService();
    static QString stateFile();
};
