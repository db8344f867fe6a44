// `tavelle encryption …` and the passphrase on standard input, run as the real binary with a real
// private keyring (the key's only home besides memory).
#include "app_proxy/keychain_credential_store.h"
#include "crypto/key_wrap.h"
#include "support/cli_runner.h"
#include "support/fixture_files.h"
#include "support/private_keyring.h"
#include "utils/app_error.h"
#include "utils/await.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

const QString kKeyring = QStringLiteral("Tavelle encryption");
constexpr char kFirst[] = "first passphrase";
constexpr char kSecond[] = "second passphrase";

QByteArray lines(std::initializer_list<const char *> words)
{
    QByteArray out;
    for (const char *w : words)
        out += QByteArray(w) + '\n';
    return out;
}

QJsonObject jsonOf(const QByteArray &out) { return QJsonDocument::fromJson(out).object(); }

// The passphrase wrap in the diary's state file.
std::optional<KeyWrap> wrapOf(const QString &home)
{
    const QJsonObject o = jsonOf(readFile(home + QStringLiteral("/encryption.json")));
    if (!o.value(QStringLiteral("key")).isObject())
        return std::nullopt;
    return KeyWrap::fromJson(QJsonDocument(o.value(QStringLiteral("key")).toObject()).toJson(QJsonDocument::Compact));
}

bool opensWith(const KeyWrap &wrap, const QString &passphrase)
{
    try {
        return wrap.open(passphrase) != nullptr;
    } catch (const AppError &) {
        return false;
    }
}

} // namespace

class TestEncryptionCli : public QObject {
    Q_OBJECT
    PrivateKeyring keyring;
    std::unique_ptr<QTemporaryDir> dir;
    QString home() const { return dir->path() + QStringLiteral("/diary"); }

    QProcessEnvironment keyringEnv() const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), keyring.home());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), keyring.busAddress());
        return env;
    }
    CliRun tavelle(const QStringList &args, const QByteArray &input = {})
    {
        return runTavelle(home(), args, input, keyringEnv());
    }
    QJsonObject status()
    {
        const CliRun r = tavelle({"encryption", "status"});
        if (r.exitCode != 0)
            qWarning("status failed: %s", r.err.constData());
        return jsonOf(r.out);
    }
    QString keyringEntry() { return awaitFuture(KeychainCredentialStore().read(kKeyring, home())); }
    void turnOn()
    {
        const CliRun r = tavelle({"encryption", "on"}, lines({kFirst}));
        QVERIFY2(r.exitCode == 0, r.err.constData());
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(tavelleBinary()).isExecutable(), qPrintable(tavelleBinary() + " is not built"));
        if (!PrivateKeyring::toolsAvailable())
            QSKIP("gnome-keyring and dbus are needed: scripts/install-deps.sh");
        const QString error = keyring.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { dir.reset(); }

    void onStatusOffRoundTrip()
    {
        QCOMPARE(tavelle({"add", "一篇"}).exitCode, 0);
        const QJsonObject off{{"enabled", false}, {"keyId", QJsonValue::Null}, {"changedAt", QJsonValue::Null},
                              {"keyInKeyring", false}};
        QCOMPARE(status(), off);
        CliRun r = tavelle({"encryption", "passphrase"}, lines({kFirst}));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(QString::fromUtf8(r.err).contains(QStringLiteral("加密没有开启")), r.err.constData());

        const qint64 before = QDateTime::currentSecsSinceEpoch();
        r = tavelle({"encryption", "on"}, lines({kFirst}));
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QJsonObject on = jsonOf(r.out);
        QCOMPARE(on.value("enabled"), QJsonValue(true));
        QVERIFY(!on.value("keyId").toString().isEmpty());
        QCOMPARE(on.value("keyInKeyring"), QJsonValue(true));
        const QDateTime changed = QDateTime::fromString(on.value("changedAt").toString(), Qt::ISODate);
        QVERIFY2(changed.isValid() && changed.toSecsSinceEpoch() >= before - 1, qPrintable(on.value("changedAt").toString()));
        QCOMPARE(status(), on);
        QVERIFY(!keyringEntry().isEmpty());
        // The state file is public but private to the user, and holds no passphrase.
        const QString stateFile = home() + QStringLiteral("/encryption.json");
        QCOMPARE(QFileInfo(stateFile).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
        QVERIFY(!readFile(stateFile).contains(kFirst));
        QVERIFY(wrapOf(home()) && opensWith(*wrapOf(home()), kFirst));

        r = tavelle({"encryption", "on"}, lines({kSecond}));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(QString::fromUtf8(r.err).contains(QStringLiteral("加密已经开启")), r.err.constData());
        QCOMPARE(status(), on);

        r = tavelle({"encryption", "off"});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(jsonOf(r.out), QJsonObject{{"enabled", false}});
        QCOMPARE(status(), off);
        QCOMPARE(keyringEntry(), QString());
        r = tavelle({"encryption", "off"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(QString::fromUtf8(r.err).contains(QStringLiteral("加密没有开启")), r.err.constData());
        QCOMPARE(tavelle({"list"}).out.count('\n'), 1);
    }

    void onReadsThePassphraseFromStdinOnly_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("cause");
        const QStringList on{"encryption", "on"};
        QTest::newRow("one line") << on << lines({kFirst}) << 0 << "";
        QTest::newRow("repeated") << on << lines({kFirst, kFirst}) << 0 << "";
        QTest::newRow("no line end") << on << QByteArray(kFirst) << 0 << "";
        QTest::newRow("CRLF") << on << QByteArray(kFirst) + "\r\n" << 0 << "";
        QTest::newRow("repeat differs") << on << lines({kFirst, "first passphrasE"}) << 1 << "differ";
        QTest::newRow("empty repeat") << on << lines({kFirst, ""}) << 1 << "differ";
        QTest::newRow("nothing") << on << QByteArray() << 1 << "no passphrase on standard input";
        QTest::newRow("too short") << on << lines({"short"}) << 1 << "密码至少需要 8 个字符";
        QTest::newRow("blank around") << on << lines({" first passphrase"}) << 1 << "开头和结尾";
        QTest::newRow("not UTF-8") << on << QByteArray("first pass\xff\xfe" "phrase\n") << 1 << "UTF-8";
        QTest::newRow("as an argument") << QStringList{"encryption", "on", kFirst} << lines({kFirst}) << 2 << "encryption needs";
        QTest::newRow("unknown action") << QStringList{"encryption", "maybe"} << QByteArray() << 2 << "on, off, status or passphrase";
    }
    void onReadsThePassphraseFromStdinOnly()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, cause);
        const CliRun r = tavelle(args, input);
        QVERIFY2(r.exitCode == exitCode, r.err.constData());
        QVERIFY2(QString::fromUtf8(r.err).contains(cause), r.err.constData());
        QVERIFY(!r.err.contains(kFirst));
        if (exitCode == 0) {
            QVERIFY(opensWith(*wrapOf(home()), kFirst));
            QCOMPARE(status().value("enabled"), QJsonValue(true));
        } else {
            QVERIFY(!QFileInfo::exists(home() + QStringLiteral("/encryption.json")));
            QCOMPARE(keyringEntry(), QString());
        }
    }

    // A diary whose keyring lost the key (or a copy of it on another machine) is asked the current
    // passphrase first; a failure leaves the state file byte for byte as it was.
    void passphraseChange_data()
    {
        QTest::addColumn<bool>("keyInKeyring");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("cause"); // empty: changed
        QTest::newRow("key held") << true << lines({kSecond}) << "";
        QTest::newRow("key held, repeated") << true << lines({kSecond, kSecond}) << "";
        QTest::newRow("key held, too short") << true << lines({"short"}) << "密码至少需要";
        QTest::newRow("key held, nothing") << true << QByteArray() << "no passphrase on standard input";
        QTest::newRow("empty keyring") << false << lines({kFirst, kSecond}) << "";
        QTest::newRow("empty keyring, wrong current") << false << lines({"wrong passphrase", kSecond}) << "密码不正确";
        QTest::newRow("empty keyring, only the new one") << false << lines({kSecond}) << "no passphrase on standard input";
        QTest::newRow("empty keyring, repeat differs") << false << lines({kFirst, kSecond, "second passphrasE"}) << "differ";
    }
    void passphraseChange()
    {
        QFETCH(bool, keyInKeyring);
        QFETCH(QByteArray, input);
        QFETCH(QString, cause);
        turnOn();
        const QString keyId = status().value("keyId").toString();
        if (!keyInKeyring) {
            awaitFuture(KeychainCredentialStore().remove(kKeyring, home()));
            QCOMPARE(status().value("keyInKeyring"), QJsonValue(false));
        }
        const QByteArray stateBefore = readFile(home() + QStringLiteral("/encryption.json"));

        const CliRun r = tavelle({"encryption", "passphrase"}, input);
        QVERIFY(!r.err.contains(kFirst) && !r.err.contains(kSecond));
        if (!cause.isEmpty()) {
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(QString::fromUtf8(r.err).contains(cause), r.err.constData());
            QCOMPARE(readFile(home() + QStringLiteral("/encryption.json")), stateBefore);
            QCOMPARE(status().value("keyInKeyring"), QJsonValue(keyInKeyring));
            return;
        }
        QVERIFY2(r.exitCode == 0, r.err.constData());
        // The same key under the new passphrase only; the key is in the keyring afterwards.
        const QJsonObject after = jsonOf(r.out);
        QCOMPARE(after.value("keyId").toString(), keyId);
        QCOMPARE(after.value("keyInKeyring"), QJsonValue(true));
        QCOMPARE(status(), after);
        const KeyWrap wrap = *wrapOf(home());
        QVERIFY(opensWith(wrap, kSecond));
        QVERIFY(!opensWith(wrap, kFirst));
    }

    // At a terminal: prompts on stderr, nothing typed is echoed, and echo is back afterwards.
    void terminalInputIsNotEchoed()
    {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        const auto closeMaster = qScopeGuard([master] { ::close(master); });
        QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
        const QByteArray slave = ::ptsname(master);
        // Held here too, so what was echoed stays readable after the child is gone.
        const int held = ::open(slave.constData(), O_RDWR | O_NOCTTY);
        QVERIFY(held >= 0);
        const auto closeHeld = qScopeGuard([held] { ::close(held); });

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("TAVELLE_HOME"));
        const QProcessEnvironment extra = keyringEnv();
        for (const QString &key : extra.keys())
            env.insert(key, extra.value(key));
        p.setProcessEnvironment(env);
        p.setChildProcessModifier([slave] {
            ::setsid();
            const int fd = ::open(slave.constData(), O_RDWR);
            ::ioctl(fd, TIOCSCTTY, 0);
            ::dup2(fd, STDIN_FILENO);
            ::close(fd);
        });
        p.start(tavelleBinary(), {"--home", home(), "encryption", "on"});
        QVERIFY(p.waitForStarted());
        QByteArray err;
        const auto answer = [&](const QByteArray &prompt) {
            while (!err.contains(prompt) && p.state() == QProcess::Running && p.waitForReadyRead(30000))
                err += p.readAllStandardError();
            QVERIFY2(err.contains(prompt), err.constData());
            QCOMPARE(::write(master, kFirst, sizeof kFirst - 1), qsizetype(sizeof kFirst - 1));
            QCOMPARE(::write(master, "\n", 1), 1);
        };
        answer("New passphrase: ");
        answer("Repeat it: ");
        QVERIFY(p.waitForFinished(120000));
        err += p.readAllStandardError();
        QVERIFY2(p.exitCode() == 0, err.constData());
        QCOMPARE(jsonOf(p.readAllStandardOutput()).value("enabled"), QJsonValue(true));

        QByteArray echoed;
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        char buf[256];
        for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;)
            echoed.append(buf, n);
        QVERIFY2(!echoed.contains(kFirst), echoed.constData());
        QVERIFY(!err.contains(kFirst));
        termios now{};
        QCOMPARE(::tcgetattr(held, &now), 0);
        QVERIFY(now.c_lflag & ECHO);
        QVERIFY(opensWith(*wrapOf(home()), kFirst));
    }
};

QTEST_GUILESS_MAIN(TestEncryptionCli)
#include "test_encryption_cli.moc"
