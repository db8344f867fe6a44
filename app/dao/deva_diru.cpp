/*
 * Keeps the app's settings, the signed-in user and the WebDAV account in boxes on disk, and the
 * WebDAV password in the platform's credential store. Settings pass through the schema in both
 * directions: a write is checked before it reaches the box, and a read that fails the check gives
 * the default. The WebDAV account also has an in-memory copy with its password, which getWebDav()
 * compares with the box before answering. Password reads, writes and removals finish later, so a
 * version counter and a context object decide whether a late reply still counts. The home must be
 * set before opening, and the boxes must be open before a getter or setter is used.
 */
#include "dao/deva_diru.h"

#include "dao/box/box.h"
#include "dao/box/type_registry.h"
#include "dao/box/user_adapter.h"
#include "dao/box/webdav_adapter.h"
#include "platform/credential_store.h"
#include "platform/platform.h"
#include "utils/app_error.h"
#include "utils/await.h"
#include "utils/future_util.h"
#include "utils/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QPromise>
#include <QUuid>
#include <stdexcept>

namespace {
using SettingsSchema::Key;

// Keys inside the "user" box, not box names. Records already on disk are found by these strings,
// so changing one would leave the stored record behind.
const QString kUserInfo = QStringLiteral("user_info");
const QString kWebDav = QStringLiteral("webdav");

// The record types the boxes hold.
std::shared_ptr<TypeRegistry> recordTypes()
{
    auto registry = std::make_shared<TypeRegistry>();
    registry->registerAdapter(std::make_unique<UserAdapter>());
    registry->registerAdapter(std::make_unique<WebdavAdapter>());
    return registry;
}

} // namespace

// The futures start out ready because a default-constructed QFuture counts as canceled; code that
// waits on the pending ones before any password was written or removed then sees a normal finish.
DevaDiru::DevaDiru() : m_credentialWrite(QtFuture::makeReadyFuture()), m_credentialRemove(QtFuture::makeReadyFuture()) {}
// Defined here, where Box and TypeRegistry are complete types: the header only forward-declares
// them, and unique_ptr needs the full type to delete a box.
DevaDiru::~DevaDiru() = default;

DevaDiru &DevaDiru::instance()
{
    static DevaDiru store;
    return store;
}

// Only remembers the folder: boxes already open stay where they are until the next open. close()
// keeps this value, so the store can be opened again without setting it.
void DevaDiru::setHome(const QString &dir) { m_home = dir; }

QList<BoxRepair> DevaDiru::repairs() const
{
    QList<BoxRepair> out;
    for (const Box *b : {m_setting.get(), m_user.get(), m_webdav.get()})
        if (b && b->repair())
            out << *b->repair();
    return out;
}

QStringList DevaDiru::recoveryNotes() const
{
    QStringList notes;
    for (const BoxRepair &r : repairs())
        notes << r.text();
    return notes;
}

bool DevaDiru::openToRead()
{
    close();
    if (m_home.isEmpty())
        throw AppError(QStringLiteral("the settings store home is not set"));
    m_registry = recordTypes();
    m_setting = Box::openToRead(m_home, QStringLiteral("setting"), m_registry);
    m_user = Box::openToRead(m_home, QStringLiteral("user"), m_registry);
    m_webdav = Box::openToRead(m_home, QStringLiteral("webdav"), m_registry);
    // One missing box is enough to give up; close() drops those that did open, so isOpen() cannot
    // report a half-open store.
    if (!m_setting || !m_user || !m_webdav) {
        close();
        return false;
    }
    m_webDav = m_user->getRecord<WebDavInfo>(kWebDav);
    // Needed here too, although no password is read: a later putWebDav() or a changed account
    // attaches its credential reply to this object.
    m_context = std::make_unique<QObject>();
    return true;
}

// Problems in opening the boxes come back as a failed future rather than a throw, so a caller has
// one place to look for errors.
QFuture<void> DevaDiru::open()
{
    close();
    try {
        if (m_home.isEmpty())
            throw AppError(QStringLiteral("the settings store home is not set"));
        if (!QDir().mkpath(m_home))
            throw AppError(QStringLiteral("cannot create the settings store folder %1").arg(m_home));
        m_registry = recordTypes();
        m_setting = Box::open(m_home, QStringLiteral("setting"), m_registry);
        m_user = Box::open(m_home, QStringLiteral("user"), m_registry);
        // "webdav" holds no keys (the account lives in "user" under "webdav"), yet it stays: every
        // diary folder has its file, which marks the folder as a diary and is checked and repaired
        // like the others at each start.
        m_webdav = Box::open(m_home, QStringLiteral("webdav"), m_registry);
        m_webDav = m_user->getRecord<WebDavInfo>(kWebDav);
    } catch (...) {
        close();
        return QtFuture::makeExceptionalFuture<void>(std::current_exception());
    }
    m_context = std::make_unique<QObject>();
    if (!m_webDav)
        return QtFuture::makeReadyFuture();
    m_opening = std::make_shared<QPromise<void>>();
    m_opening->start();
    // Take the future before the read starts: if the credential store answers at once, finish()
    // resets m_opening inside the call below.
    QFuture<void> done = m_opening->future();
    readWebDavPassword(m_opening);
    return done;
}

// Start-up must not depend on the keyring: on failure the password stays empty and the user
// can sign in to WebDAV again.
void DevaDiru::readWebDavPassword(const std::shared_ptr<QPromise<void>> &done)
{
    const quint64 version = m_webDavVersion;
    // Captures `done` by value because, when called from open(), the parameter refers to m_opening
    // itself, which this lambda resets. The comparison leaves m_opening alone when the promise
    // belongs to another read, such as one from followStoredWebDav().
    auto finish = [this, done] {
        done->finish();
        if (m_opening == done)
            m_opening.reset();
    };
    auto onError = [finish](const QString &cause) {
        qCDebug(lcSettings).noquote() << QStringLiteral("webdav password = not read from the credential store: ") + cause;
        finish();
    };
    QFuture<QString> read;
    try {
        read = Platform::instance().credentials().read(m_webDav->url, m_webDav->account);
    } catch (...) {
        onError(errorText(std::current_exception()));
        return;
    }
    auto onPassword = [this, version, finish](const QString &password) {
        // Drops a reply that was overtaken. If the read began at version 4 and putWebDav() raised
        // it to 5, the newly entered password stays. The password is set before finish(), so
        // whoever waits on open() finds it in place.
        if (m_webDav && version == m_webDavVersion)
            m_webDav->password = password;
        finish();
    };
    if (read.isFinished()) {
        // Answer at once when the store already has it, so a plain wait on open() also works.
        try {
            onPassword(read.result());
        } catch (...) {
            onError(errorText(std::current_exception()));
        }
        return;
    }
    whenReady(m_context.get(), read, onPassword, onError);
}

void DevaDiru::close()
{
    // Runs before anything is released, so the context still exists and a failure during the wait
    // can be logged. A pending operation is not waited for when there is no application object.
    for (const QFuture<void> &pending : {m_credentialWrite, m_credentialRemove}) {
        if (pending.isFinished() || !QCoreApplication::instance())
            continue;
        try {
            awaitFuture(pending);
        } catch (...) {
            // already logged where it was started
        }
    }
    // Must go before the account and boxes: a password reply arriving later would otherwise act on
    // a closed store.
    m_context.reset();
    // Whoever still waits on open() gets an AppError; with the context gone, no reply would ever
    // finish that promise.
    if (m_opening) {
        m_opening->setException(
            std::make_exception_ptr(AppError(QStringLiteral("the settings store was closed while opening"))));
        m_opening->finish();
        m_opening.reset();
    }
    m_webdav.reset();
    m_user.reset();
    m_setting.reset();
    m_webDav.reset();
    m_registry.reset();
}

Box &DevaDiru::box(const std::unique_ptr<Box> &b, const char *name)
{
    if (!b)
        throw std::logic_error(std::string("the settings store is not open (box ") + name + ")");
    return *b;
}

Box &DevaDiru::getSettingBox() { return box(m_setting, "setting"); }
Box &DevaDiru::getUserBox() { return box(m_user, "user"); }

// The typed read comes first and throws on a wrong type; refusal() then judges the value, an empty
// answer meaning accepted. A stored day goal of 0, below the schema's minimum of 1, therefore
// reads as the fallback, while the box keeps the 0.
BoxValue DevaDiru::setting(Key key)
{
    const SettingsSchema::Setting &s = SettingsSchema::get(key);
    const Box &b = getSettingBox();
    const QString name = QString::fromLatin1(s.name);
    if (!b.containsKey(name))
        return s.fallback;
    BoxValue stored;
    switch (s.type) { // the typed reads refuse a value of another type
    case SettingsSchema::Type::Integer:
        stored = BoxValue::integer(b.getInteger(name, 0));
        break;
    case SettingsSchema::Type::Bool:
        stored = BoxValue::boolean(b.getBool(name, false));
        break;
    case SettingsSchema::Type::Text:
        stored = BoxValue::text(b.getText(name, QString()));
        break;
    }
    return SettingsSchema::refusal(s, stored).isEmpty() ? stored : s.fallback;
}

void DevaDiru::putSetting(Key key, const BoxValue &value)
{
    const SettingsSchema::Setting &s = SettingsSchema::get(key);
    Box &b = getSettingBox();
    if (const QString why = SettingsSchema::refusal(s, value); !why.isEmpty())
        throw AppError(why);
    b.put(QString::fromLatin1(s.name), value);
}

// A null value means no id exists yet. The new id is returned only after it was stored: if the
// write throws, the caller gets no id that would differ at the next call.
QString DevaDiru::getDeviceId()
{
    if (const BoxValue id = setting(Key::DeviceId); !id.isNull())
        return *id.toText();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    putSetting(Key::DeviceId, BoxValue::text(id));
    return id;
}

// Dereferences without a check, as do the other number and yes/no getters: setting() must yield
// the declared type, so the schema's fallback for such a key has to be of that type and not null.
int DevaDiru::getSettingExpand() { return int(*setting(Key::Expand).toInteger()); }
void DevaDiru::putSettingExpand(int value) { putSetting(Key::Expand, BoxValue::integer(value)); }

bool DevaDiru::getFirst() { return *setting(Key::First).toBool(); }
void DevaDiru::setFirst() { putSetting(Key::First, BoxValue::boolean(false)); }

// The statistics page divides by the goal: the schema's range keeps it at 1 or more.
int DevaDiru::getDayGoal() { return int(*setting(Key::DayGoal).toInteger()); }
void DevaDiru::putDayGoal(int value) { putSetting(Key::DayGoal, BoxValue::integer(value)); }

QString DevaDiru::getLanguage() { return setting(Key::Language).toText().value_or(QString()); }
void DevaDiru::putLanguage(const QString &code) { putSetting(Key::Language, BoxValue::text(code)); }
QString DevaDiru::getAppearance() { return setting(Key::Appearance).toText().value_or(QString()); }
void DevaDiru::putAppearance(const QString &code) { putSetting(Key::Appearance, BoxValue::text(code)); }
bool DevaDiru::getLaunchReport() { return *setting(Key::LaunchReport).toBool(); }
void DevaDiru::putLaunchReport(bool enabled) { putSetting(Key::LaunchReport, BoxValue::boolean(enabled)); }
bool DevaDiru::getOnThisDay() { return *setting(Key::OnThisDay).toBool(); }
void DevaDiru::putOnThisDay(bool shown) { putSetting(Key::OnThisDay, BoxValue::boolean(shown)); }

QString DevaDiru::getNoteTemplate(int weekday)
{
    return setting(SettingsSchema::noteTemplateKey(weekday)).toText().value_or(QString());
}
void DevaDiru::putNoteTemplate(int weekday, const QString &text)
{
    putSetting(SettingsSchema::noteTemplateKey(weekday), BoxValue::text(text));
}

QString DevaDiru::getBackupFolder() { return setting(Key::BackupFolder).toText().value_or(QString()); }
void DevaDiru::putBackupFolder(const QString &folder) { putSetting(Key::BackupFolder, BoxValue::text(folder)); }

std::optional<UserInfo> DevaDiru::getUser() { return getUserBox().getRecord<UserInfo>(kUserInfo); }

// Signing out overwrites the record with null rather than removing the key.
void DevaDiru::putUser(const std::optional<UserInfo> &user)
{
    if (user)
        getUserBox().putRecord(kUserInfo, *user);
    else
        getUserBox().put(kUserInfo, BoxValue());
}

// The box is written first, so a failed write leaves the account in memory as it was. The old
// account is copied before the reset because its address and name are needed to find the password,
// and the new version makes a read still under way drop its result.
void DevaDiru::removeWebDav()
{
    getUserBox().put(kWebDav, BoxValue());
    const std::optional<WebDavInfo> previous = m_webDav;
    m_webDav.reset();
    ++m_webDavVersion;
    if (previous)
        removeWebDavPassword(*previous);
}

void DevaDiru::removeWebDavPassword(const WebDavInfo &account)
{
    try {
        m_credentialRemove = Platform::instance().credentials().remove(account.url, account.account);
    } catch (...) {
        qCDebug(lcSettings).noquote() << QStringLiteral("webdav password = not removed: ") + errorText(std::current_exception());
        return;
    }
    whenReady(m_context.get(), m_credentialRemove, [] {},
              [](const QString &cause) { qCDebug(lcSettings).noquote() << QStringLiteral("webdav password = not removed: ") + cause; });
}

std::optional<WebDavInfo> DevaDiru::getWebDav()
{
    followStoredWebDav();
    return m_webDav;
}

// Another process (`tavelle webdav login`) may have stored another account, or none, since: the
// account follows the box, and its password is read again.
void DevaDiru::followStoredWebDav()
{
    const std::optional<WebDavInfo> stored = getUserBox().getRecord<WebDavInfo>(kWebDav);
    // Compares only address and account: the box copy has its password and login time blanked by
    // putWebDav(), so comparing those would report a change at nearly every call.
    const auto same = [](const WebDavInfo &a, const WebDavInfo &b) { return a.url == b.url && a.account == b.account; };
    if (stored.has_value() == m_webDav.has_value() && (!stored || same(*stored, *m_webDav)))
        return;
    qCDebug(lcSettings) << "webdav account = changed by another process";
    // The stored record has no password, so getWebDav() may return an empty one until the read
    // below is answered. The version is raised before that read starts, so it carries the new
    // number and older reads are ignored.
    m_webDav = stored;
    ++m_webDavVersion;
    // Nobody waits on this promise; it only satisfies the parameter, and failures are logged.
    if (m_webDav)
        readWebDavPassword(startedPromise<void>());
}

// The box write comes first: if it throws, memory, version and credential store are untouched.
void DevaDiru::putWebDav(const WebDavInfo &info)
{
    WebDavInfo atRest = info;
    atRest.password.clear();
    atRest.lastLoginTime = -1;
    getUserBox().putRecord(kWebDav, atRest);
    // Another address or account: its password must not stay behind in the keyring.
    const std::optional<WebDavInfo> previous = m_webDav;
    if (previous && (previous->url != info.url || previous->account != info.account))
        removeWebDavPassword(*previous);
    // Memory takes the full record, password and login time included, so getWebDav() can answer
    // without waiting for the credential store. If that store fails, the failure is only logged
    // and the password lasts until close().
    m_webDav = info;
    ++m_webDavVersion;
    try {
        m_credentialWrite = Platform::instance().credentials().write(info.url, info.account, info.password);
    } catch (...) {
        qCDebug(lcSettings).noquote() << QStringLiteral("webdav password = not saved: ") + errorText(std::current_exception());
        return;
    }
    whenReady(m_context.get(), m_credentialWrite, [] {}, [](const QString &cause) {
        qCDebug(lcSettings).noquote() << QStringLiteral("webdav password = not saved: ") + cause;
    });
}
