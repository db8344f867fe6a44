/*
 * Carries out changes to the encryption settings as futures, one at a time. Turning on and
 * changing the passphrase derive keys on a pool thread, and the keyring step follows on this
 * object's thread; turning off needs no slow work. track() wraps the accepted work, holding m_busy
 * until it ends and then announcing the change. The object itself keeps only that flag: keys and
 * state belong to DiaryEncryption.
 */
#include "crypto/encryption_service.h"

#include "crypto/diary_encryption.h"
#include "crypto/key_wrap.h"
#include "platform/platform.h"
#include "utils/app_error.h"
#include "utils/log.h"

#include <QSet>
#include <QtConcurrent>

namespace {

// Gives a future that has already failed, so a refusal reaches the caller the same way as an error
// during the work. It bypasses track(), so no signal is emitted.
template<typename T>
QFuture<T> refused(const QString &why)
{
    QPromise<T> p;
    p.start();
    p.setException(AppError(why));
    p.finish();
    return p.future();
}

// Carries the result of the pool thread to the step that saves it.
struct Sealed {
    KeyPtr key;
    std::optional<KeyWrap> wrap;
};

} // namespace

EncryptionService::EncryptionService(QObject *parent) : QObject(parent) {}

template<typename T>
QFuture<T> EncryptionService::track(QFuture<T> future)
{
    m_busy = true;
    emit busyChanged(true);
    // Taking the future instead of its value makes this step run after a failure too; otherwise
    // m_busy would stay true and later changes would be refused. The flag is cleared before the
    // signals, so a slot may start the next change. changed() is emitted on failure as well.
    return future.then(this, [this](QFuture<T> done) {
        m_busy = false;
        emit busyChanged(false);
        emit changed();
        if constexpr (std::is_void_v<T>)
            done.waitForFinished(); // passes the error on
        else
            return done.result();
    });
}

EncryptionService::Status EncryptionService::status()
{
    const DiaryEncryption::State s = DiaryEncryption::state();
    Status st;
    st.enabled = s.enabled;
    if (s.wrap) {
        st.keyId = s.wrap->keyId();
        st.changedAtMs = s.wrap->changedAtMs();
        // Looks only in memory: a key that lies in the keyring counts as held once ensureLoaded()
        // has read it.
        st.keyHeld = DiaryEncryption::knownKey(st.keyId) != nullptr;
    }
    return st;
}

QString EncryptionService::refusal(const QString &passphrase)
{
    // size() counts UTF-16 units, so a character outside the basic plane, such as most emoji,
    // counts as two.
    if (passphrase.size() < kMinLength)
        return tr("密码至少需要 %n 个字符", nullptr, kMinLength);
    if (passphrase.trimmed() != passphrase)
        return tr("密码的开头和结尾不能是空格");
    return {};
}

// Only a hint for display: refusal() does not use it. A text with fewer than four different
// characters scores just its length, so "abababababab" gets 12 however it is mixed.
QString EncryptionService::strength(const QString &passphrase)
{
    int classes = 0;
    bool lower = false, upper = false, digit = false, other = false;
    QSet<QChar> distinct;
    for (const QChar c : passphrase) {
        distinct.insert(c);
        if (c.isLower())
            lower = true;
        else if (c.isUpper())
            upper = true;
        else if (c.isDigit())
            digit = true;
        else
            other = true;
    }
    classes = int(lower) + int(upper) + int(digit) + int(other);
    // Rough bits: a long phrase of words beats a short one with symbols.
    const double bits = distinct.size() < 4 ? passphrase.size() : passphrase.size() * (1.5 + classes);
    // "abcdefgh" scores 8 * 2.5 = 20 and is weak, while "abcd1234" scores 8 * 3.5 = 28 and just
    // reaches the middle. Twelve characters of all four classes score 12 * 5.5 = 66 and are
    // strong.
    if (passphrase.size() < kMinLength || bits < 28)
        return tr("弱");
    if (bits < 60)
        return tr("中");
    return tr("强");
}

QFuture<void> EncryptionService::turnOn(const QString &passphrase)
{
    const QString why = refusal(passphrase);
    if (!why.isEmpty())
        return refused<void>(why);
    if (m_busy)
        return refused<void>(tr("加密设置正在更改"));
    try {
        // Throws on a damaged state file, which is then reported instead of being overwritten with
        // a new key.
        if (DiaryEncryption::isEnabled())
            return refused<void>(tr("加密已经开启"));
    } catch (const AppError &e) {
        return refused<void>(e.message());
    }
    const qint64 now = Platform::instance().nowMs();
    auto work = QtConcurrent::run([passphrase, now] {
                    Sealed s;
                    s.key = SecretKey::random();
                    s.wrap = KeyWrap::create(*s.key, passphrase, now);
                    return s;
                }).then(this, [](const Sealed &s) {
                    // The file comes first: if it cannot be written, the error ends the chain
                    // before the key is remembered or stored. A keyring failure is only logged,
                    // because the passphrase can still open the key.
                    DiaryEncryption::saveEnabled(*s.wrap);
                    DiaryEncryption::remember(s.key);
                    qCDebug(lcSettings).noquote() << "encryption on, key" << s.key->id();
                    return DiaryEncryption::storeInKeyring(s.key).onFailed([](const std::exception &e) {
                        qCWarning(lcSettings).noquote() << "keyring write failed:" << e.what();
                    });
                }).unwrap();
    // The inner future was unwrapped, so the busy state lasts until the keyring has answered and
    // not just until its write was started.
    return track(work);
}

QFuture<void> EncryptionService::changePassphrase(const QString &newPassphrase)
{
    const QString why = refusal(newPassphrase);
    if (!why.isEmpty())
        return refused<void>(why);
    if (m_busy)
        return refused<void>(tr("加密设置正在更改"));
    const qint64 now = Platform::instance().nowMs();
    // The keyring is read first so that the passphrase is asked only if it gave no key. The next
    // step must run asynchronously: it may wait for an answer to the prompt and derives up to two
    // keys.
    auto work = DiaryEncryption::ensureLoaded()
                    .then(QtFuture::Launch::Async,
                          [newPassphrase, now] {
                              // Throws when encryption is off, which is why there is no separate
                              // check for that. The key and its id stay the same; only the wrap is
                              // made anew.
                              const KeyPtr key = DiaryEncryption::diaryKey();
                              DiaryEncryption::saveEnabled(KeyWrap::create(*key, newPassphrase, now));
                              qCDebug(lcSettings).noquote() << "passphrase changed, key" << key->id();
                          })
                    .then(this, [] { return DiaryEncryption::storeUnsavedKey(); })
                    .unwrap();
    return track(work);
}

QFuture<void> EncryptionService::turnOff()
{
    if (m_busy)
        return refused<void>(tr("加密设置正在更改"));
    DiaryEncryption::State s;
    try {
        s = DiaryEncryption::state();
    } catch (const AppError &e) {
        return refused<void>(e.message());
    }
    if (!s.enabled)
        return refused<void>(tr("加密没有开启"));
    try {
        // Saved before any key is dropped: if the write fails, encryption stays on with its key
        // still held. The id is kept so the sync can tell which key was retired.
        DiaryEncryption::saveDisabled(s.wrap->keyId());
    } catch (const AppError &e) {
        return refused<void>(e.message());
    }
    DiaryEncryption::forgetAll();
    qCDebug(lcSettings) << "encryption off";
    // A failed removal does no more than log: ensureLoaded() skips the keyring while encryption is
    // off, and a key created later has another id than the leftover entry.
    return track(DiaryEncryption::removeFromKeyring().onFailed([](const std::exception &e) {
        qCWarning(lcSettings).noquote() << "keyring remove failed:" << e.what();
    }));
}
