/*
 * Exercises the DevaDiru singleton against real box files in a temporary folder, with a fake
 * platform supplying the credential store. Each test starts from a store opened on a fresh, empty
 * folder and closed again afterwards, since the one instance is shared by all of them. Persistence
 * is checked by closing and reopening on the same folder, so values have to come from disk rather
 * than memory. Several tests go around the store's own setters, straight to the boxes or the
 * credential store, to see what was written or to plant values the setters would refuse. Opening
 * and secret writes return futures, which have to be awaited before their results are checked.
 */
#include "dao/box/box.h"
#include "dao/box/box_file.h"
#include "dao/box/webdav_adapter.h"
#include "dao/deva_diru.h"
#include "support/fake_platform.h"
#include "utils/app_error.h"
#include "utils/await.h"
#include "support/fixture_files.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

namespace {

// A credential store whose every call fails, as a locked or absent keyring does.
class BrokenCredentialStore : public CredentialStore {
public:
    QFuture<QString> read(const QString &, const QString &) override { return fail<QString>(); }
    QFuture<void> write(const QString &, const QString &, const QString &) override { return fail<void>(); }
    QFuture<void> remove(const QString &, const QString &) override { return fail<void>(); }

private:
    // The error travels inside the returned future instead of being thrown by the call, so a
    // caller meets it only on awaiting or handling the future.
    template<typename T>
    QFuture<T> fail()
    {
        return QtFuture::makeExceptionalFuture<T>(AppError("credential store: no keyring"));
    }
};

// The user id and the registration time exceed 32 bits (123456789012 against 4294967295) and the
// nickname is not ASCII, so a round trip has to keep 64-bit integers and Unicode text intact.
UserInfo signedIn()
{
    UserInfo u;
    u.avatarUrl = "https://example.org/me.png";
    u.userId = 123456789012;
    u.unionId = "o6_bmasdasdsad6_2sgVt7hMZOPfL";
    u.registerTime = 1700000000123;
    u.nickname = "小明";
    u.wxOpenId = "oLVPpjqs9BhvzwPj5A-vTYAX3GLc";
    return u;
}

// A value as text, so two values compare and print.
QString shown(const BoxValue &v)
{
    switch (v.kind()) {
    case BoxValue::Kind::Integer:
        return QString::number(*v.toInteger());
    case BoxValue::Kind::Bool:
        return *v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case BoxValue::Kind::Text:
        // The quotes keep the text "5" apart from the integer 5, and the text "true" apart from
        // the boolean.
        return QLatin1Char('"') + *v.toText() + QLatin1Char('"');
    default:
        // Other kinds give only their name, so two values of the same such kind compare equal
        // whatever they hold.
        return v.kindName();
    }
}

const QString kSecret = QStringLiteral("s3cret-Pässwort-%1").arg(424242);
} // namespace

class TestDevaDiru : public QObject {
    Q_OBJECT
    FakePlatform *platform = nullptr;
    std::unique_ptr<QTemporaryDir> homeDir; // outlives platform swaps within a test
    DevaDiru &store() { return DevaDiru::instance(); }
    QString home() const { return homeDir->path(); }

    // Keeps the folder and the platform, so both the records and the stored secrets are there for
    // the reopened store.
    void restart()
    {
        store().close();
        awaitFuture(store().open());
    }
    // Changes the credential store under existing box files. The store is closed before the swap
    // so it is not open across it, and `platform` is reassigned because memoryCredentials() reads
    // through it.
    void useCredentials(std::unique_ptr<CredentialStore> credentials)
    {
        store().close();
        platform = &FakePlatform::install(std::move(credentials));
        store().setHome(home());
        awaitFuture(store().open());
    }
    // The cast is unchecked: it holds only while the platform has the default credentials from
    // init(), not after useCredentials() has put in another type.
    MemoryCredentialStore &memoryCredentials() { return static_cast<MemoryCredentialStore &>(platform->credentials()); }

private slots:
    // The home has to be set before open(), which fails without one. Replacing homeDir deletes the
    // previous test's folder, which cleanup() has already released by closing the store.
    void init()
    {
        platform = &FakePlatform::install();
        homeDir = std::make_unique<QTemporaryDir>();
        store().setHome(home());
        awaitFuture(store().open());
    }
    // Also runs after tests that left the store closed, so close() has to accept a store that is
    // not open.
    void cleanup() { store().close(); }

    void freshStoreDefaults()
    {
        QCOMPARE(store().getSettingExpand(), 0);
        QCOMPARE(store().getFirst(), true);
        QCOMPARE(store().getDayGoal(), 5000);
        QCOMPARE(store().getUser(), std::optional<UserInfo>());
        QVERIFY(!store().getWebDav());
        for (const char *name : {"setting", "user", "webdav"}) {
            QVERIFY2(QFile::exists(home() + "/" + name + BoxFile::kExtension), name);
            QVERIFY2(!QFile::exists(home() + "/" + name + BoxFile::kLockExtension), name); // only while in use
        }
        // Checked after the getters above have run: reading a default must not store it.
        QVERIFY(store().getSettingBox().keys().isEmpty());
        QVERIFY(store().getUserBox().keys().isEmpty());
    }

    // Each value differs from its default (0, true and 5000), so a lost write cannot pass for a
    // kept one.
    void settingsSurviveRestart()
    {
        store().putSettingExpand(1);
        store().setFirst();
        store().putDayGoal(1200);
        QCOMPARE(store().getDayGoal(), 1200); // memory first
        restart();
        QCOMPARE(store().getSettingExpand(), 1);
        QCOMPARE(store().getFirst(), false);
        QCOMPARE(store().getDayGoal(), 1200);
    }

    // The pattern is that of a random (version 4) UUID in lower case without braces: the third
    // group starts with 4, the fourth with 8, 9, a or b.
    void deviceIdIsCreatedOnceAndKept()
    {
        const QString id = store().getDeviceId();
        QVERIFY2(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                     .match(id)
                     .hasMatch(),
                 qPrintable(id));
        QCOMPARE(store().getDeviceId(), id);
        restart();
        QCOMPARE(store().getDeviceId(), id);
        QCOMPARE(store().getSettingBox().keys(), QStringList({"deviceId"}));
    }

    void userWithTimestampsSurvivesRestart()
    {
        store().putUser(signedIn());
        restart();
        QCOMPARE(store().getUser(), std::optional(signedIn()));
        // Pins the time to the millisecond, independently of how UserInfo defines equality.
        QCOMPARE(store().getUser()->registerTime, qint64(1700000000123));
    }

    void signOutStoresNullAcrossRestart()
    {
        store().putUser(signedIn());
        restart();
        store().putUser(std::nullopt);
        QCOMPARE(store().getUser(), std::optional<UserInfo>());
        restart();
        QCOMPARE(store().getUser(), std::optional<UserInfo>());
        // Signing out overwrites the record with null and keeps the key, so a missing key and a
        // stored null both have to read as no user.
        QVERIFY(store().getUserBox().containsKey("user_info"));
        QVERIFY(store().getUserBox().value("user_info")->isNull());
    }

    // Writing through the boxes bypasses the setters' checks. A value of the wrong kind throws,
    // unlike one of the right kind that the schema refuses, which reads as the default.
    void wrongStoredKindFails()
    {
        store().getSettingBox().put("expand", BoxValue::text("wide"));
        store().getSettingBox().put("first", BoxValue::integer(0));
        store().getUserBox().put("user_info", BoxValue::text("me"));
        QVERIFY_THROWS_EXCEPTION(AppError, store().getSettingExpand());
        QVERIFY_THROWS_EXCEPTION(AppError, store().getFirst());
        QVERIFY_THROWS_EXCEPTION(AppError, store().getUser());
    }

    // The store takes only what the settings schema allows, and a value written by hand that the
    // schema refuses reads as the key's default.
    void everySettingFollowsTheSchema()
    {
        using SettingsSchema::Type;
        for (const SettingsSchema::Setting &s : SettingsSchema::all()) {
            const QString name = QString::fromLatin1(s.name);
            const BoxValue wrongType = s.type == Type::Bool ? BoxValue::integer(1) : BoxValue::boolean(true);
            QVERIFY_THROWS_EXCEPTION(AppError, store().putSetting(s.key, wrongType));
            QVERIFY2(!store().getSettingBox().containsKey(name), s.name);
            if (s.key == SettingsSchema::Key::DeviceId)
                continue; // made on first read
            QCOMPARE(shown(store().setting(s.key)), shown(s.fallback));

            // Stays empty for a setting with neither a lower bound nor a text check; the rest of
            // the loop body is then skipped.
            std::optional<BoxValue> refused;
            // The guard keeps min - 1 from overflowing when min is already the smallest qint64; a
            // min of 0 gives -1.
            if (s.type == Type::Integer && s.min > std::numeric_limits<qint64>::min())
                refused = BoxValue::integer(s.min - 1);
            else if (s.type == Type::Text && s.check) {
                // A value of the kind each text check is there for: a folder, a code, a length.
                for (const QString &text : {QStringLiteral("relative/folder"), QString(100000, QLatin1Char('x'))}) {
                    // check() returns the complaint, empty when the value is accepted, so the
                    // first sample it complains about is used.
                    if (!s.check(BoxValue::text(text)).isEmpty()) {
                        refused = BoxValue::text(text);
                        break;
                    }
                }
                // A text check that accepts both samples fails here; such a setting needs a sample
                // of its own in the list above.
                QVERIFY2(refused, s.name);
            }
            if (!refused)
                continue;
            try {
                store().putSetting(s.key, *refused);
                QFAIL(s.name);
            } catch (const AppError &e) {
                QVERIFY2(QString::fromUtf8(e.what()).startsWith(name + QLatin1Char(' ')), e.what());
            }
            // Plants the refused value directly in the box, as a hand edit would.
            store().getSettingBox().put(name, *refused);
            QCOMPARE(shown(store().setting(s.key)), shown(s.fallback));
        }
        // The typed getters have to give the defaults too, while the values planted by the loop
        // are still in the box.
        QCOMPARE(store().getDayGoal(), 5000);
        QCOMPARE(store().getSettingExpand(), 0);
        QCOMPARE(store().getBackupFolder(), QString());
    }

    void webDavKeepsPasswordOutOfTheBox()
    {
        WebDavInfo w{"https://dav.example.org/remote.php/dav/", "alice", kSecret, 1700000000999};
        store().putWebDav(w);
        // The secret is written asynchronously, so the credential store can be inspected only
        // after this.
        awaitFuture(store().pendingCredentialWrite());
        QCOMPARE(store().getWebDav(), std::optional(w)); // the in-memory instance, last-login time included
        // Secrets are keyed by URL and account joined with a newline.
        QCOMPARE(memoryCredentials().secrets.value(w.url + "\n" + w.account), kSecret);
        const auto atRest = store().getUserBox().getRecord<WebDavInfo>("webdav");
        QVERIFY(atRest && atRest->password.isEmpty());
        const std::string json = store().getUserBox().toJson().dump();
        QVERIFY(json.find("password") == std::string::npos);
        // Shows that the dump does contain the record, so the missing password above means
        // something.
        QVERIFY(json.find("alice") != std::string::npos);

        restart();
        const auto back = store().getWebDav();
        QVERIFY(back);
        QCOMPARE(back->url, w.url);
        QCOMPARE(back->account, w.account);
        QCOMPARE(back->password, kSecret);
        // The login time is not stored: 1700000000999 before the restart, -1 after it.
        QCOMPARE(back->lastLoginTime, qint64(-1));
        for (const QString &file : QDir(home()).entryList(QDir::Files)) {
            const QByteArray bytes = readFile(home() + "/" + file);
            QVERIFY2(!bytes.contains(kSecret.toUtf8()), qPrintable(file));
            // Looks for the UTF-16 form as well; size() counts 16-bit units, hence twice as many
            // bytes.
            QVERIFY2(!bytes.contains(QByteArray(reinterpret_cast<const char *>(kSecret.utf16()), kSecret.size() * 2)),
                     qPrintable(file));
        }
    }

    // The account comes from the box and only the password from the credential store, so losing
    // the secret must not lose the record.
    void missingKeychainEntryGivesEmptyPassword()
    {
        store().putWebDav(WebDavInfo{"https://dav.example/", "bob", "pw", -1});
        memoryCredentials().secrets.clear();
        restart();
        QCOMPARE(store().getWebDav()->password, QString());
        QCOMPARE(store().getWebDav()->account, QString("bob"));
    }

    void brokenKeychainDoesNotStopStartUp()
    {
        store().putWebDav(WebDavInfo{"https://dav.example/", "bob", "pw", -1});
        useCredentials(std::make_unique<BrokenCredentialStore>());
        QVERIFY(store().isOpen());
        QCOMPARE(store().getWebDav()->password, QString());
        // Saving still changes the record; the failed secret write is only logged.
        store().putWebDav(WebDavInfo{"https://dav2.example/", "carol", "pw2", -1});
        // putWebDav() itself returned normally; the failure reaches a caller only through this
        // future.
        QVERIFY_THROWS_EXCEPTION(AppError, awaitFuture(store().pendingCredentialWrite()));
        QCOMPARE(store().getWebDav()->url, QString("https://dav2.example/"));
    }

    void openFailsOnAnUnreadableBoxAndKeepsNothingOpen()
    {
        store().close();
        QVERIFY(QFile::remove(home() + "/user" + BoxFile::kExtension));
        // A folder in the file's place makes opening fail whatever rights the test runs with,
        // which permission bits would not do for root.
        QVERIFY(QDir().mkpath(home() + "/user" + BoxFile::kExtension)); // a folder where the file belongs
        QVERIFY_THROWS_EXCEPTION(AppError, awaitFuture(store().open()));
        QVERIFY(!store().isOpen());
        // rmdir() removes only an empty folder, so this also shows that the failed open put
        // nothing inside.
        QVERIFY(QDir().rmdir(home() + "/user" + BoxFile::kExtension));
        awaitFuture(store().open());
        QVERIFY(store().isOpen());
    }

    // Another holder of the boxes (a command-line run beside the app) changes settings and the
    // WebDAV account: the store's getters follow, the account's password read again.
    void changesOfAnotherHolderAreSeen()
    {
        store().putWebDav(WebDavInfo{"https://dav.example/", "bob", "pw", -1});
        awaitFuture(store().pendingCredentialWrite());
        // The other holder below writes only the boxes, so the secret for its account is put in
        // place here, under the same URL and account key.
        memoryCredentials().secrets.insert("https://dav2.example/\ncarol", "pw2");
        auto registry = std::make_shared<TypeRegistry>();
        // A box opened outside the store needs its own adapter to encode a WebDavInfo.
        registry->registerAdapter(std::make_unique<WebdavAdapter>());
        {
            auto setting = Box::open(home(), "setting", registry);
            auto user = Box::open(home(), "user", registry);
            setting->put("day_goal", BoxValue::integer(321));
            user->putRecord("webdav", WebDavInfo{"https://dav2.example/", "carol", QString(), -1});
        }
        QCOMPARE(store().getDayGoal(), 321);
        // Retried while events are processed, because the password is read again asynchronously;
        // the setting above has to be right at once.
        QTRY_COMPARE(store().getWebDav()->account, QString("carol"));
        QTRY_COMPARE(store().getWebDav()->password, QString("pw2"));
        {
            auto user = Box::open(home(), "user", registry);
            user->put("webdav", BoxValue());
        }
        QVERIFY(!store().getWebDav());
    }

    void boxNamesAreLowerCase()
    {
        store().close();
        auto box = Box::open(home(), "MixedCase", std::make_shared<TypeRegistry>());
        // On a case-insensitive file system the existence check below would pass for any casing,
        // so this is the check that counts there.
        QCOMPARE(box->name(), QString("mixedcase"));
        QVERIFY(QFile::exists(home() + "/mixedcase" + BoxFile::kExtension));
    }

    // Even getWebDav() throws rather than returning nothing, so a closed store cannot be mistaken
    // for one without an account.
    void gettersBeforeOpenFail()
    {
        store().close();
        QVERIFY(!store().isOpen());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, store().getDayGoal());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, store().getWebDav());
    }

    // An empty home is accepted by setHome() and refused only by open(), through its future.
    void openWithoutHomeFails()
    {
        store().close();
        store().setHome(QString());
        QVERIFY_THROWS_EXCEPTION(AppError, awaitFuture(store().open()));
        store().setHome(home());
    }
};

// Runs the tests under a QCoreApplication, which gives the futures and retries an event loop
// without needing a display.
QTEST_GUILESS_MAIN(TestDevaDiru)
#include "test_deva_diru.moc"
