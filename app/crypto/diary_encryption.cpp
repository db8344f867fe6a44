/*
 * Keeps the diary's encryption state in a file and its unwrapped keys in memory and in the system
 * keyring. ensureLoaded() brings the key from the keyring into memory; diaryKey() takes it from
 * there or has the passphrase asked, and marks a key unlocked that way for storeUnsavedKey() to
 * write to the keyring later. The state file is read again on each state() call, so it is not
 * cached. One mutex guards the variables in memory, and it is released before a keyring call or a
 * passphrase prompt starts.
 */
#include "crypto/diary_encryption.h"

#include "app_proxy/app_path.h"
#include "crypto/passphrase_prompt.h"
#include "platform/credential_store.h"
#include "platform/platform.h"
#include "utils/app_error.h"
#include "utils/log.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>

namespace {

// Not recursive: knownKey() and remember() lock it themselves, so they must be called without it
// held.
QMutex mutex;
QHash<QString, KeyPtr> keys;       // by key id
KeyPtr unsaved;                    // unlocked by passphrase, not yet in the keyring
QString loadedFor;                 // the diary folder whose keyring entry was read

[[noreturn]] void damaged()
{
    throw AppError(DiaryEncryption::tr("加密设置文件已损坏: %1").arg(DiaryEncryption::stateFile()), Fault::Damaged);
}

// QSaveFile writes to a temporary file that replaces the old one on commit, so a throw before that
// leaves the previous state in force.
void write(const QJsonObject &o)
{
    const QString path = DiaryEncryption::stateFile();
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw AppError(DiaryEncryption::tr("无法写入 %1: %2").arg(path, f.errorString()));
    // Set before the content is written, so the record is limited to its owner from the start.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = QJsonDocument(o).toJson();
    // commit() alone says nothing of the last buffered bytes: on a full disk it keeps an empty file.
    if (f.write(bytes) != bytes.size() || !f.flush() || !f.commit())
        throw AppError(DiaryEncryption::tr("无法写入 %1: %2").arg(path, f.errorString()));
}

// The folder serves as the account name, so diaries in different folders have separate keyring
// entries. A diary moved elsewhere finds no entry under its new path and needs the passphrase
// again.
QString account() { return AppPath::getDocumentDir(); }

} // namespace

QString DiaryEncryption::stateFile() { return AppPath::getDocumentDir() + QStringLiteral("/encryption.json"); }

QString DiaryEncryption::keyringService() { return QStringLiteral("Tavelle encryption"); }

DiaryEncryption::State DiaryEncryption::state()
{
    State s;
    QFile f(stateFile());
    // No file is the normal state of a diary without encryption, so the defaults are returned
    // rather than an error.
    if (!f.exists())
        return s;
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(tr("无法读取 %1: %2").arg(f.fileName(), f.errorString()));
    // A longer file is cut at 64 KiB and, with its JSON left unclosed, counts as damaged.
    const QJsonDocument doc = QJsonDocument::fromJson(f.read(64 * 1024));
    if (!doc.isObject())
        damaged();
    const QJsonObject o = doc.object();
    s.enabled = o.value(QStringLiteral("enabled")).toBool();
    s.retiredKeyId = o.value(QStringLiteral("retiredKeyId")).toString();
    // wrap is set exactly when enabled is true; callers dereference it after testing enabled
    // alone.
    if (s.enabled) {
        const QJsonValue wrap = o.value(QStringLiteral("key"));
        if (!wrap.isObject())
            damaged();
        // Written back to text so that KeyWrap applies its own checks. The compact form matters
        // because fromJson() limits the length, and indentation would count towards it.
        s.wrap = KeyWrap::fromJson(QJsonDocument(wrap.toObject()).toJson(QJsonDocument::Compact));
    }
    return s;
}

bool DiaryEncryption::isEnabled() { return state().enabled; }

void DiaryEncryption::saveEnabled(const KeyWrap &wrap)
{
    QJsonObject o;
    o.insert(QStringLiteral("enabled"), true);
    o.insert(QStringLiteral("key"), QJsonDocument::fromJson(wrap.toJson()).object());
    write(o);
}

void DiaryEncryption::saveDisabled(const QString &retiredKeyId)
{
    // With no retired key there is nothing to record, and state() reads a missing file as off, so
    // the file is removed.
    if (retiredKeyId.isEmpty()) {
        if (QFile::exists(stateFile()) && !QFile::remove(stateFile()))
            throw AppError(tr("无法删除 %1").arg(stateFile()));
        return;
    }
    QJsonObject o;
    o.insert(QStringLiteral("enabled"), false);
    o.insert(QStringLiteral("retiredKeyId"), retiredKeyId);
    write(o);
}

void DiaryEncryption::clearRetired()
{
    const State s = state();
    // The test of enabled protects a running encryption: saveDisabled({}) deletes the file, and
    // the wrapped key with it.
    if (!s.enabled && !s.retiredKeyId.isEmpty())
        saveDisabled({});
}

KeyPtr DiaryEncryption::knownKey(const QString &keyId)
{
    QMutexLocker lock(&mutex);
    return keys.value(keyId);
}

void DiaryEncryption::remember(const KeyPtr &key)
{
    if (!key)
        return;
    QMutexLocker lock(&mutex);
    keys.insert(key->id(), key);
}

void DiaryEncryption::forgetAll()
{
    QMutexLocker lock(&mutex);
    keys.clear();
    unsaved.reset();
    // Lets the next ensureLoaded() ask the keyring again for the same folder.
    loadedFor.clear();
}

QFuture<void> DiaryEncryption::ensureLoaded()
{
    State s;
    try {
        s = state();
    } catch (const AppError &e) {
        qCWarning(lcSettings).noquote() << e.message();
        // The error is not lost: diaryKey() reads the state again and throws it where the key is
        // needed.
        return QtFuture::makeReadyFuture();
    }
    // Taken once, so the answer is booked to the folder that was asked about even if the current
    // one changes meanwhile.
    const QString folder = account();
    {
        QMutexLocker lock(&mutex);
        // enabled has to be tested first, since wrap is empty without it. A folder already asked
        // about is not asked again, even when its entry gave no usable key.
        if (!s.enabled || loadedFor == folder || keys.contains(s.wrap->keyId()))
            return QtFuture::makeReadyFuture();
    }
    const QString keyId = s.wrap->keyId();
    return Platform::instance()
        .credentials()
        .read(keyringService(), folder)
        .then([folder, keyId](const QString &secret) {
            QByteArray bytes = QByteArray::fromBase64(secret.toLatin1());
            KeyPtr key = SecretKey::fromBytes(bytes);
            bytes.fill(0);
            QMutexLocker lock(&mutex);
            loadedFor = folder;
            // The id must match the one in the state file, so an entry left from an earlier
            // encryption is not taken for the present key. An empty secret passes without a
            // warning.
            if (key && key->id() == keyId)
                keys.insert(keyId, key);
            else if (!secret.isEmpty())
                qCWarning(lcSettings) << "the keyring holds another key for this diary";
        })
        .onFailed([folder](const std::exception &e) {
            // Asked once per run: the passphrase covers for a keyring that cannot answer.
            qCWarning(lcSettings).noquote() << "keyring read failed:" << e.what();
            QMutexLocker lock(&mutex);
            loadedFor = folder;
        });
}

QFuture<void> DiaryEncryption::storeInKeyring(const KeyPtr &key)
{
    return Platform::instance().credentials().write(keyringService(), account(), key->toBase64());
}

QFuture<void> DiaryEncryption::removeFromKeyring()
{
    return Platform::instance().credentials().remove(keyringService(), account());
}

QFuture<void> DiaryEncryption::storeUnsavedKey()
{
    KeyPtr key;
    {
        QMutexLocker lock(&mutex);
        // Taking the key and clearing the mark under one lock keeps two calls from storing it
        // twice. The mark is not restored if the write fails: this process still holds the key,
        // and a later one has to ask for the passphrase.
        key = std::exchange(unsaved, nullptr);
    }
    if (!key)
        return QtFuture::makeReadyFuture();
    return storeInKeyring(key).onFailed([](const std::exception &e) {
        qCWarning(lcSettings).noquote() << "keyring write failed:" << e.what();
    });
}

KeyPtr DiaryEncryption::diaryKey()
{
    const State s = state();
    if (!s.enabled)
        throw AppError(tr("加密没有开启"));
    // keyFor() would find a held key too, but returning here keeps a key that is already known
    // from being marked as unsaved.
    if (KeyPtr key = knownKey(s.wrap->keyId()))
        return key;
    KeyPtr key = keyFor(s.wrap->keyId(), s.wrap, tr("请输入日记的加密密码"));
    QMutexLocker lock(&mutex);
    unsaved = key;
    return key;
}

// remember() files the opened key under its own id, so keyId should be the id in the wrap;
// otherwise the next call would ask again. A missing wrap is an error only when the key is not
// held.
KeyPtr DiaryEncryption::keyFor(const QString &keyId, const std::optional<KeyWrap> &wrap, const QString &question)
{
    if (KeyPtr key = knownKey(keyId))
        return key;
    if (!wrap)
        throw AppError(tr("没有打开此加密数据的密钥"));
    const std::optional<QString> passphrase = PassphrasePrompt::ask(question);
    if (!passphrase)
        throw AppError(tr("需要加密密码"));
    KeyPtr key = wrap->open(*passphrase);
    remember(key);
    return key;
}

void DiaryEncryption::adopt(const KeyWrap &wrap, const KeyPtr &key)
{
    // Written first: if this throws, memory still matches the old state. Whether key belongs to
    // wrap is not checked here.
    saveEnabled(wrap);
    remember(key);
    QMutexLocker lock(&mutex);
    unsaved = key;
}
