/*
 * Runs the WebDAV login store against a real keyring daemon and checks what survives closing and
 * reopening it. The test functions share one store, one keyring and one home directory, all set up
 * once, and a login put by one test is still there when the next begins. A put or removal returns
 * before the keyring has caught up, so the tests await the matching pending future before they
 * look at the keyring or close the store. The function that stops the daemon has to stay last,
 * because the others need it running.
 */
#include "dao/deva_diru.h"
#include "app_proxy/keychain_credential_store.h"
#include "support/fake_platform.h"
#include "support/private_keyring.h"
#include "utils/await.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The WebDAV password through a real Secret Service keyring (gnome-keyring on a private bus).
class TestDevaDiruKeychain : public QObject {
    Q_OBJECT
    PrivateKeyring keyring;
    std::unique_ptr<QTemporaryDir> homeDir;
    // The last character is not ASCII, so the two encodings searched for differ in more than zero
    // bytes: 19 characters make 20 bytes in UTF-8 and 38 in UTF-16.
    const QString secret = QStringLiteral("kc-Geheimnis-%1-\u00fc").arg(9731);
    DevaDiru &store() { return DevaDiru::instance(); }

    // Every file below `dir` that holds the secret in clear (UTF-8 or UTF-16).
    QStringList filesHoldingSecret(const QString &dir) const
    {
        const QByteArray utf8 = secret.toUtf8();
        // size() counts 16-bit units, hence the doubling; the bytes are in the machine's own
        // order.
        const QByteArray utf16(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2);
        QStringList hits;
        // Without QDir::Hidden the walk would not enter hidden directories, and the keyring files
        // lie under .local.
        QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly)) {
                const QByteArray bytes = f.readAll();
                if (bytes.contains(utf8) || bytes.contains(utf16))
                    hits << f.fileName();
            }
        }
        return hits;
    }

private slots:
    void initTestCase()
    {
        if (!PrivateKeyring::toolsAvailable())
            QSKIP("dbus-daemon or gnome-keyring-daemon is not installed");
        // Before anything in this process talks to D-Bus.
        const QString error = keyring.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Installed before the store opens, so that its credentials go to the keyring from the
        // first call.
        FakePlatform::install(std::make_unique<KeychainCredentialStore>());
        homeDir = std::make_unique<QTemporaryDir>();
        store().setHome(homeDir->path());
        awaitFuture(store().open());
    }

    void cleanupTestCase()
    {
        store().close();
        keyring.stop();
    }

    void passwordComesBackFromTheKeyringAfterRestart()
    {
        store().putWebDav(WebDavInfo{"https://dav.example.org/dav/", "alice", secret, 1700000000999});
        awaitFuture(store().pendingCredentialWrite());
        QCOMPARE(store().getWebDav()->password, secret);

        store().close();
        awaitFuture(store().open());
        const auto back = store().getWebDav();
        QVERIFY(back);
        QCOMPARE(back->url, QString("https://dav.example.org/dav/"));
        QCOMPARE(back->account, QString("alice"));
        QCOMPARE(back->password, secret);
        // The login time went in as 1700000000999; it does not outlive the restart and reads as
        // -1.
        QCOMPARE(back->lastLoginTime, qint64(-1));

        // The keyring holds it encrypted; neither the keyring files nor the box files show it.
        QVERIFY(QFile::exists(keyring.home() + "/.local/share/keyrings/login.keyring"));
        QCOMPARE(filesHoldingSecret(keyring.home()), QStringList());
        QCOMPARE(filesHoldingSecret(homeDir->path()), QStringList());
    }

    void accountWithoutKeyringEntryGetsEmptyPassword()
    {
        store().putWebDav(WebDavInfo{"https://other.example/", "nobody", "temporary", -1});
        awaitFuture(store().pendingCredentialWrite());
        // Deletes the entry behind the store's back, so after reopening the account is still known
        // but has no password to go with it.
        awaitFuture(Platform::instance().credentials().remove("https://other.example/", "nobody"));
        store().close();
        awaitFuture(store().open());
        QCOMPARE(store().getWebDav()->account, QString("nobody"));
        QCOMPARE(store().getWebDav()->password, QString());
    }

    void anotherAccountOrSignOutLeavesNoOldPassword()
    {
        // Reads through this reference ask the keyring itself, not the store, and so show what was
        // really left behind.
        CredentialStore &keys = Platform::instance().credentials();
        store().putWebDav(WebDavInfo{"https://a.example/dav/", "ann", "pw-a", -1});
        awaitFuture(store().pendingCredentialWrite());
        store().putWebDav(WebDavInfo{"https://b.example/dav/", "bob", "pw-b", -1});
        // Replacing ann by bob starts two keyring jobs, a removal of the old entry and a write of
        // the new one, each with its own future.
        awaitFuture(store().pendingCredentialRemove());
        awaitFuture(store().pendingCredentialWrite());
        QCOMPARE(awaitFuture(keys.read("https://a.example/dav/", "ann")), QString());
        QCOMPARE(awaitFuture(keys.read("https://b.example/dav/", "bob")), QString("pw-b"));

        store().removeWebDav(); // "退出登录"
        QVERIFY(!store().getWebDav());
        awaitFuture(store().pendingCredentialRemove());
        QCOMPARE(awaitFuture(keys.read("https://b.example/dav/", "bob")), QString());
        store().close();
        awaitFuture(store().open());
        QVERIFY(!store().getWebDav());
    }

    // Last: the keyring daemon goes away (calls now fail), yet the store still opens.
    void startUpSurvivesAKeyringThatIsGone()
    {
        // Put while the daemon still runs, so the later empty password can only come from the
        // keyring being gone.
        store().putWebDav(WebDavInfo{"https://dav.example.org/dav/", "alice", secret, -1});
        awaitFuture(store().pendingCredentialWrite());
        store().close();
        keyring.stopKeyringDaemon();
        awaitFuture(store().open());
        QVERIFY(store().isOpen());
        QCOMPARE(store().getWebDav()->account, QString("alice"));
        QCOMPARE(store().getWebDav()->password, QString());
    }
};

QTEST_GUILESS_MAIN(TestDevaDiruKeychain)
#include "test_deva_diru_keychain.moc"
