// `tavelle encryption …` and the passphrase on standard input, run as the real binary with a real
// private keyring (the key's only home besides memory); then what encryption promises end to end
// through backups, restores and the sync with real WebDAV servers: nothing of the diary readable
// anywhere it is written, a changed archive refused, and another machine joining with the passphrase.
#include "app_proxy/keychain_credential_store.h"
#include "crypto/key_wrap.h"
#include "support/cli_runner.h"
#include "support/fixture_files.h"
#include "support/private_keyring.h"
#include "support/webdav_servers.h"
#include "sync/sync_codec.h"
#include "utils/app_error.h"
#include "utils/await.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The service name under which the key is filed, with the diary's path as the account. It has to
// match what the binary uses, or keyringEntry() would find nothing and the checks for an absent
// key would prove nothing.
const QString kKeyring = QStringLiteral("Tavelle encryption");
constexpr char kFirst[] = "first passphrase";
constexpr char kSecond[] = "second passphrase";

// Puts a line break after each word, so "" becomes an empty line, which the program must tell
// apart from no line at all.
QByteArray lines(std::initializer_list<const char *> words)
{
    QByteArray out;
    for (const char *w : words)
        out += QByteArray(w) + '\n';
    return out;
}

// Output that is not a JSON object gives an empty one, so a broken answer shows up as missing
// values in the comparisons.
QJsonObject jsonOf(const QByteArray &out) { return QJsonDocument::fromJson(out).object(); }

// The passphrase wrap in the diary's state file.
std::optional<KeyWrap> wrapOf(const QString &home)
{
    const QJsonObject o = jsonOf(readFile(home + QStringLiteral("/encryption.json")));
    // Without a key object in the file there is no wrap to return. Callers that expect encryption
    // to be on dereference the result directly.
    if (!o.value(QStringLiteral("key")).isObject())
        return std::nullopt;
    return KeyWrap::fromJson(QJsonDocument(o.value(QStringLiteral("key")).toObject()).toJson(QJsonDocument::Compact));
}

bool opensWith(const KeyWrap &wrap, const QString &passphrase)
{
    // A wrap signals a wrong passphrase by throwing AppError, which is turned into false here so
    // that both outcomes can be checked alike.
    try {
        return wrap.open(passphrase) != nullptr;
    } catch (const AppError &) {
        return false;
    }
}


// What a diary must never show outside its own folder: sentences of its notes, a title, a category
// name, and a slice of a picture's bytes.
struct Secrets {
    // The random numbers make each text unique to one case. The search goes through the whole
    // temporary folder, where text left by earlier runs could otherwise match.
    QByteArray sentence = "The lighthouse keeper counted " + QByteArray::number(QRandomGenerator::global()->generate64()) + " gulls";
    QByteArray chinese = "今天在湖边看见了第" + QByteArray::number(QRandomGenerator::global()->generate()) + "只白鹭";
    QByteArray title = "Lantern" + QByteArray::number(QRandomGenerator::global()->generate64());
    QByteArray category = "Orchard" + QByteArray::number(QRandomGenerator::global()->generate64());
    QByteArray picture = [] {
        QByteArray bytes(256 * 1024, Qt::Uninitialized);
        // Fills all 262 144 bytes as 65 536 numbers of four bytes. Random bytes hardly compress,
        // so the archive stays large and the slice searched for is not found by chance.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        return bytes;
    }();

    QList<std::pair<QString, QByteArray>> needles() const
    {
        // The slice is 4096 bytes from the middle, starting at 131 072 - 2048 = 129 024, so it is
        // found even where the start of the picture is cut off or framed differently.
        return {{"a sentence", sentence}, {"a Chinese sentence", chinese}, {"the title", title},
                {"the category", category}, {"the picture", picture.mid(picture.size() / 2 - 2048, 4096)}};
    }
};

// The bytes of a file as anyone who reads it sees them: a zip's entries unpacked, a plain sync
// object decoded (its batches are deflated), and the file itself.
QByteArray readableBytes(const QString &path)
{
    // The raw bytes are kept in the result, and unpacked content is only appended, so text that
    // lies openly in a container is noticed too.
    QByteArray bytes = readFile(path);
    if (bytes.startsWith("PK\x03\x04")) {
        QProcess unzip;
        // With -p unzip writes the contents of the entries to its output, so nothing is unpacked
        // to disk where the search would find it later.
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path});
        unzip.waitForFinished(60000);
        // The marker is eight bytes long, so the kind of object is the byte at index 8, and the
        // size check makes sure it exists.
        bytes += unzip.readAllStandardOutput();
    } else if (bytes.startsWith("TVSYNC1\n") && bytes.size() > 8) {
        QTemporaryDir scratch;
        const QString plain = scratch.path() + QStringLiteral("/plain");
        try {
            // An object that cannot be decoded throws AppError. Then only its raw bytes are
            // searched.
            SyncCodec::decodeFile(path, plain, SyncCodec::Kind(bytes.at(8)));
            bytes += readFile(plain);
        } catch (const AppError &) {
        }
    }
    return bytes;
}

// "path: needle" for every secret readable in a file below `root` written since `sinceMs`,
// outside the folders `skip`.
QStringList exposedUnder(const QString &root, const Secrets &secrets, qint64 sinceMs = 0, const QStringList &skip = {})
{
    QStringList found;
    // Hidden is needed to reach the working folder .work. The iterator does not follow links to
    // folders, so the search stays below root.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // Files above 64 MiB (67 108 864 bytes) are left out. With a start time given, files
        // changed more than two seconds before it are left out as well. The slack keeps a file
        // whose time is recorded coarsely from slipping through, and 0 turns the time limit off.
        if (info.isSymLink() || !info.isReadable() || info.size() > (qint64(64) << 20)
            || (sinceMs > 0 && info.lastModified().toMSecsSinceEpoch() < sinceMs - 2000))
            continue;
        // The slash after the folder name matters: without it, skipping ".../plain" would also
        // skip ".../plain-out".
        if (std::any_of(skip.begin(), skip.end(), [&](const QString &s) { return path.startsWith(s + QLatin1Char('/')); }))
            continue;
        const QByteArray bytes = readableBytes(path);
        // Each secret is reported on its own, so one plain archive that holds all five gives five
        // lines.
        for (const auto &[what, needle] : secrets.needles())
            if (bytes.contains(needle))
                found << path + QStringLiteral(": ") + what;
    }
    return found;
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// One private keyring and, where available, one set of WebDAV servers serve all cases, while each
// case has its own folder of diaries. Every run of the binary gets the keyring through
// keyringEnv(). The usual path is login(), seed() and turnOn(), then backups, restores or syncs
// through ok(), and at the end a search for the Secrets in each place that was written to.
class TestEncryptionCli : public QObject {
    Q_OBJECT
    PrivateKeyring keyring;
    DavServers servers;
    // Stays false where the servers' programs are missing. Cases that need a server then skip, and
    // the others still run.
    bool serversUp = false;
    std::unique_ptr<QTemporaryDir> dir;
    // Limits the search of the temporary folder to files written during the current case.
    qint64 caseStart = 0;
    QString home() const { return dir->path() + QStringLiteral("/diary"); }
    QString folder(const QString &name) const
    {
        const QString p = dir->path() + QLatin1Char('/') + name;
        QDir().mkpath(p);
        return p;
    }

    QProcessEnvironment keyringEnv() const
    {
        // Both values point at the private keyring and its bus, so the commands do not reach the
        // keyring of the person who runs the tests.
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), keyring.home());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), keyring.busAddress());
        return env;
    }
    CliRun tavelle(const QStringList &args, const QByteArray &input = {}) { return tavelleAt(home(), args, input); }
    CliRun tavelleAt(const QString &diary, const QStringList &args, const QByteArray &input = {})
    {
        return runTavelle(diary, args, input, keyringEnv());
    }
    // Exit 0, or the test fails with the command's stderr.
    QByteArray ok(const QString &diary, const QStringList &args, const QByteArray &input = {})
    {
        const CliRun r = tavelleAt(diary, args, input);
        if (r.exitCode != 0)
            qWarning("tavelle %s failed: %s", qPrintable(args.join(' ')), r.err.constData());
        // A helper that returns a value cannot use the QtTest check macros, so failure is passed
        // on as the text "failed", which callers compare with. Passed to jsonOf() it gives an
        // empty object.
        return r.exitCode == 0 ? r.out : QByteArray("failed");
    }
    // Every note of a diary as the person sees it (live and trash), and its pictures.
    QByteArray notesOf(const QString &diary)
    {
        // Runs the binary twice, so it also lets the diary settle work that was cut off earlier.
        return tavelleAt(diary, {"list"}).out + tavelleAt(diary, {"list", "--trash"}).out;
    }
    QByteArray everythingOf(const QString &diary)
    {
        // Makes two diaries comparable: the local ids are dropped from each note and the lines are
        // sorted, so neither numbering nor list order counts. Everything else in a note must
        // agree.
        QByteArray out = notesOf(diary);
        QStringList lines = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
        // Local ids differ between diaries.
        for (QString &line : lines) {
            QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
            o.remove("id");
            o.remove("categoryId");
            line = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
        }
        lines.sort();
        return lines.join('\n').toUtf8();
    }
    // Changes the database directly, between runs of the binary. The inner block ends the query
    // and the connection object before removeDatabase, as Qt requires.
    void sql(const QString &diary, const QString &statement)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("direct"));
            db.setDatabaseName(diary + QStringLiteral("/databases/note.db"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("direct"));
    }
    // Two notes holding the secrets: one plain, one titled, in a category, with the picture.
    void seed(const QString &diary, const Secrets &secrets)
    {
        // This add has to come first, since it creates the database whose category table the next
        // statement writes to.
        QVERIFY(ok(diary, {"add", QString::fromUtf8(secrets.sentence + "\n" + secrets.chinese)}) != "failed");
        // The fixed id 77 is the one the second note passes to --category below.
        sql(diary, QStringLiteral("INSERT INTO category (id, categoryName, categoryCover, categoryDesc, noteCount, "
                                  "parentCategoryId, bgColor, isDefault, isLock, time) VALUES (77, '%1', '', '', 0, -1, 255, 0, 0, 1)")
                       .arg(QString::fromUtf8(secrets.category)));
        writeFile(diary + QStringLiteral("/assets/image/photo.png"), secrets.picture);
        QVERIFY(ok(diary, {"add", "--title", QString::fromUtf8(secrets.title), "--category", "77",
                           "看图 ![](assets:///image/photo.png)"}) != "failed");
    }
    // A diary logged in to `account`.
    void login(const QString &diary, const DavAccount &account)
    {
        // The password goes through standard input, so it does not appear among the arguments.
        QVERIFY(ok(diary, {"webdav", "login", account.url, account.user}, account.password.toUtf8() + "\n") != "failed");
    }
    // The two servers have different types, so the conditional needs the cast to their common base
    // to return a reference to either.
    DavTestServer &serverOf(const QString &row) { return row.startsWith("nginx") ? static_cast<DavTestServer &>(servers.nginx) : servers.apache; }
    // The secrets readable outside the diaries' own folders: in /tmp (this test's folders and the
    // servers' included) written during the case.
    QStringList exposedOutside(const Secrets &secrets, const QStringList &diaries)
    {
        // The diaries themselves are skipped because they keep their database and pictures in
        // clear. Only copies outside them count.
        return exposedUnder(QDir::tempPath(), secrets, caseStart, diaries);
    }
    QJsonObject status()
    {
        const CliRun r = tavelle({"encryption", "status"});
        if (r.exitCode != 0)
            qWarning("status failed: %s", r.err.constData());
        return jsonOf(r.out);
    }
    // Entries are filed by diary path, so two diaries sharing this keyring do not see each other's
    // key. An empty result means there is no entry.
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
        // A skip in initTestCase skips all cases, since each of them runs with the keyring's
        // environment.
        if (!PrivateKeyring::toolsAvailable())
            QSKIP("gnome-keyring and dbus are needed: scripts/install-deps.sh");
        QString error = keyring.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Missing servers are not an error here, while servers that are present but do not start
        // are.
        if (DavServers::missing().isEmpty()) {
            error = servers.start();
            QVERIFY2(error.isEmpty(), qPrintable(error));
            serversUp = true;
        }
    }
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        caseStart = QDateTime::currentMSecsSinceEpoch();
        if (!serversUp)
            return;
        // The servers live as long as the test program, so their data folders are emptied before
        // each case. Otherwise a diary would sync with objects of an earlier case, sealed under
        // another key.
        for (const QString &row : {"apache-digest", "apache-basic", "nginx-basic"}) {
            QDir data(servers.account(row).dataDir);
            for (const QFileInfo &entry : data.entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden))
                entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath());
        }
    }

    void cleanup() { dir.reset(); }

    void onStatusOffRoundTrip()
    {
        QCOMPARE(tavelle({"add", "一篇"}).exitCode, 0);
        // While encryption is off, the missing key and date are given as null and not left out.
        // The comparison of whole objects depends on it.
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
        // changedAt has whole seconds only, so the check allows one second before the start.
        QVERIFY2(changed.isValid() && changed.toSecsSinceEpoch() >= before - 1, qPrintable(on.value("changedAt").toString()));
        // What `on` printed must be what status reads back from the files and the keyring.
        QCOMPARE(status(), on);
        QVERIFY(!keyringEntry().isEmpty());
        // The state file is public but private to the user, and holds no passphrase.
        const QString stateFile = home() + QStringLiteral("/encryption.json");
        // The mask keeps only the read rights of the group and of others, and nothing may remain
        // of them.
        QCOMPARE(QFileInfo(stateFile).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
        QVERIFY(!readFile(stateFile).contains(kFirst));
        QVERIFY(wrapOf(home()) && opensWith(*wrapOf(home()), kFirst));

        // Turning on twice is refused. The equal status below shows that key id and date were not
        // touched by the attempt.
        r = tavelle({"encryption", "on"}, lines({kSecond}));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(QString::fromUtf8(r.err).contains(QStringLiteral("加密已经开启")), r.err.constData());
        QCOMPARE(status(), on);

        r = tavelle({"encryption", "off"});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(jsonOf(r.out), (QJsonObject{{"enabled", false}}));
        // off itself prints a single field. status is again the full object of the beginning, with
        // the key gone from the keyring.
        QCOMPARE(status(), off);
        QCOMPARE(keyringEntry(), QString());
        r = tavelle({"encryption", "off"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(QString::fromUtf8(r.err).contains(QStringLiteral("加密没有开启")), r.err.constData());
        // The note written before the whole round trip is still there, and only once.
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
        // A second line is optional and serves as the confirmation.
        QTest::newRow("repeated") << on << lines({kFirst, kFirst}) << 0 << "";
        QTest::newRow("no line end") << on << QByteArray(kFirst) << 0 << "";
        // The \r has to be dropped with the line end. If it became part of the passphrase, the
        // plain one would not open the wrap in the check below.
        QTest::newRow("CRLF") << on << QByteArray(kFirst) + "\r\n" << 0 << "";
        QTest::newRow("repeat differs") << on << lines({kFirst, "first passphrasE"}) << 1 << "differ";
        // An empty second line counts as a repeat that differs, not as a missing one.
        QTest::newRow("empty repeat") << on << lines({kFirst, ""}) << 1 << "differ";
        QTest::newRow("nothing") << on << QByteArray() << 1 << "no passphrase on standard input";
        QTest::newRow("too short") << on << lines({"short"}) << 1 << "密码至少需要 8 个字符";
        QTest::newRow("blank around") << on << lines({" first passphrase"}) << 1 << "开头和结尾";
        QTest::newRow("not UTF-8") << on << QByteArray("first pass\xff\xfe" "phrase\n") << 1 << "UTF-8";
        // An extra word is wrong usage, exit 2, even with a valid passphrase on standard input,
        // since arguments can be seen by other users of the machine.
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
        // Rows that succeed have an empty cause, which every text contains, so the check holds
        // trivially for them.
        QVERIFY2(QString::fromUtf8(r.err).contains(cause), r.err.constData());
        // Checked in all rows: not even an error about the passphrase may repeat it.
        QVERIFY(!r.err.contains(kFirst));
        if (exitCode == 0) {
            QVERIFY(opensWith(*wrapOf(home()), kFirst));
            QCOMPARE(status().value("enabled"), QJsonValue(true));
        } else {
            // A refused start leaves neither a state file nor a key behind, so a second try begins
            // afresh.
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
        // Without a key in the keyring two inputs are needed, first the current passphrase and
        // then the new one. With the key held, the first line is already the new one.
        QTest::newRow("empty keyring") << false << lines({kFirst, kSecond}) << "";
        QTest::newRow("empty keyring, wrong current") << false << lines({"wrong passphrase", kSecond}) << "密码不正确";
        // With one line where two are needed, the missing line is what gets reported, although
        // this line is not the current passphrase either.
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
            // Takes away only the keyring's copy. The wrapped key in the state file remains, and
            // the current passphrase can still open it.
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
            // A refused change does not put the key into an empty keyring, nor take it out of a
            // filled one.
            QCOMPARE(status().value("keyInKeyring"), QJsonValue(keyInKeyring));
            return;
        }
        QVERIFY2(r.exitCode == 0, r.err.constData());
        // The same key under the new passphrase only; the key is in the keyring afterwards.
        const QJsonObject after = jsonOf(r.out);
        // Changing the passphrase wraps the same key anew. A new key id would mean that archives
        // and sync objects made earlier belong to another key.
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
        // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
        // itself. It is to belong to the child.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        const auto closeMaster = qScopeGuard([master] { ::close(master); });
        // The other end of the pair cannot be opened before it has been granted and unlocked.
        QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
        // ptsname returns a static buffer, so the name is copied at once.
        const QByteArray slave = ::ptsname(master);
        // Held here too, so what was echoed stays readable after the child is gone.
        const int held = ::open(slave.constData(), O_RDWR | O_NOCTTY);
        QVERIFY(held >= 0);
        const auto closeHeld = qScopeGuard([held] { ::close(held); });

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The tester's own setting must have no part in which diary is used.
        env.remove(QStringLiteral("TAVELLE_HOME"));
        const QProcessEnvironment extra = keyringEnv();
        for (const QString &key : extra.keys())
            env.insert(key, extra.value(key));
        p.setProcessEnvironment(env);
        // Runs in the child between fork and exec. setsid comes first, because only the leader of
        // a session without a terminal can take one with TIOCSCTTY. Then the terminal replaces
        // standard input, while stdout and stderr stay the pipes that QProcess reads.
        p.setChildProcessModifier([slave] {
            ::setsid();
            const int fd = ::open(slave.constData(), O_RDWR);
            ::ioctl(fd, TIOCSCTTY, 0);
            ::dup2(fd, STDIN_FILENO);
            ::close(fd);
        });
        // waitForReadyRead waits on the current channel, and the prompts arrive on stderr.
        p.setReadChannel(QProcess::StandardError);
        p.start(tavelleBinary(), {"--home", home(), "encryption", "on"});
        QVERIFY(p.waitForStarted());
        QByteArray err;
        const auto answer = [&](const QByteArray &prompt) {
            // Nothing is typed before its prompt has appeared, since text sent earlier could reach
            // the terminal while echo is still on. The loop gives up when the process ends or is
            // silent for 30 seconds.
            while (!err.contains(prompt) && p.state() == QProcess::Running && p.waitForReadyRead(30000))
                err += p.readAllStandardError();
            QVERIFY2(err.contains(prompt), err.constData());
            // sizeof counts the closing NUL of the array: 17 bytes for 16 characters, so one less
            // is written.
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
        // The terminal is still held open here, so a blocking read would wait for ever once the
        // echo was drained. In non-blocking mode it returns -1 and the loop ends.
        for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;)
            echoed.append(buf, n);
        QVERIFY2(!echoed.contains(kFirst), echoed.constData());
        QVERIFY(!err.contains(kFirst));
        termios now{};
        // The settings belong to the terminal and not to the process that changed them, so they
        // can be read from the held end after the child is gone.
        QCOMPARE(::tcgetattr(held, &now), 0);
        QVERIFY(now.c_lflag & ECHO);
        QVERIFY(opensWith(*wrapOf(home()), kFirst));
    }

    // With encryption on, the local archive, the WebDAV backup and everything the sync puts on
    // the server hold nothing readable of the diary, and no clear copy is left in its working folder
    // or in /tmp. The same chain from a plain diary shows the secrets, so the search can see them.
    void nothingReadableLeavesTheMachine_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("apache-digest") << "apache-digest";
        QTest::newRow("nginx-basic") << "nginx-basic";
    }
    void nothingReadableLeavesTheMachine()
    {
        if (!serversUp)
            QSKIP("apache2 and nginx are needed: scripts/install-deps.sh");
        QFETCH(QString, server);
        const Secrets secrets;
        const DavAccount account = servers.account(server);
        login(home(), account);
        // The notes are written before encryption is turned on, so the case also covers content
        // that already existed in the diary.
        seed(home(), secrets);
        turnOn();
        const QString out = folder("out");
        const QString archive = QString::fromUtf8(ok(home(), {"backup", out})).trimmed();
        // The marker of a sealed archive. A plain one would start with the marker of a zip.
        QVERIFY(readFile(archive).startsWith("TVCRYPT1"));
        QVERIFY(ok(home(), {"webdav", "backup"}) != "failed");
        const QJsonObject synced = jsonOf(ok(home(), {"sync"}));
        // The two notes of seed().
        QCOMPARE(synced.value("sent").toInt(), 2);

        QStringList onServer;
        for (QDirIterator it(account.dataDir, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            onServer << it.next().mid(account.dataDir.size());
        // The slash in "dayLume/" keeps the backup folder apart from "dayLume-sync/". Requiring
        // one backup and at least three sync objects makes sure that the search below has
        // something to search.
        QVERIFY2(onServer.filter("dayLume/").size() == 1 && onServer.filter("dayLume-sync/").size() >= 3,
                 qPrintable(onServer.join(' ')));
        QCOMPARE(exposedUnder(out, secrets), QStringList());
        // Searches the server's whole root and not just the account's data, so its other files are
        // covered as well.
        QCOMPARE(exposedUnder(serverOf(server).root(), secrets), QStringList());
        QCOMPARE(exposedUnder(home() + "/.work", secrets), QStringList());
        QCOMPARE(exposedOutside(secrets, {home()}), QStringList());

        // The control: a plain diary's archive and sync objects show every secret.
        const QString plain = dir->path() + QStringLiteral("/plain");
        // A separate account keeps the plain objects away from the encrypted ones. The plain diary
        // comes only after the searches above, because its clear text lies below the same
        // temporary folder, and for the Apache row below the same server root.
        const DavAccount other = servers.account("apache-basic");
        login(plain, other);
        seed(plain, secrets);
        const QString plainArchive = QString::fromUtf8(ok(plain, {"backup", folder("plain-out")})).trimmed();
        QVERIFY(ok(plain, {"sync"}) != "failed");
        for (const QString &root : {plainArchive, other.dataDir + "/dayLume-sync"}) {
            // The archive is a file, so the folder holding it is searched. The sync root is a
            // folder already.
            const QStringList shown = exposedUnder(QFileInfo(root).isDir() ? root : QFileInfo(root).path(), secrets);
            for (const auto &[what, needle] : secrets.needles())
                QVERIFY2(shown.join('\n').contains(what), qPrintable(root + " does not show " + what));
        }
    }

    // A changed or cut archive is refused with words and the diary stays as it was.
    void changedArchiveIsRefused_data()
    {
        QTest::addColumn<QString>("change");
        // "flip:" is followed by the position of the byte to change. The marker takes bytes 0 to
        // 7, so position 10 lies just behind it.
        QTest::newRow("key id") << "flip:10";
        QTest::newRow("passphrase wrap") << "flip:100";
        QTest::newRow("middle") << "flip:middle";
        QTest::newRow("last byte") << "flip:last";
        QTest::newRow("cut short") << "cut";
        QTest::newRow("lengthened") << "append";
    }
    void changedArchiveIsRefused()
    {
        QFETCH(QString, change);
        const Secrets secrets;
        seed(home(), secrets);
        turnOn();
        const QString archive = QString::fromUtf8(ok(home(), {"backup", folder("out")})).trimmed();
        QByteArray bytes = readFile(archive);
        // The random picture alone has 262 144 bytes, so a complete archive is above this, and the
        // fixed positions 10 and 100 are far from the middle.
        QVERIFY(bytes.size() > 200000);
        if (change == "cut")
            bytes.chop(100);
        else if (change == "append")
            bytes += QByteArray(64, 'x');
        else {
            // section(':', 1) is the part after the colon. For "flip:middle" and 300 000 bytes the
            // index is 150 000, and for "flip:100" it is 100.
            const QString at = change.section(':', 1);
            const qsizetype i = at == "middle" ? bytes.size() / 2 : at == "last" ? bytes.size() - 1 : at.toInt();
            // Exclusive or with 0x20 flips exactly one bit, so the byte is certain to change.
            bytes[i] = char(bytes[i] ^ 0x20);
        }
        writeFile(archive, bytes);
        // Written after the backup, so a restore that went through wrongly would lose this note
        // and show in the comparison.
        QVERIFY(ok(home(), {"add", "之后写的"}) != "failed");
        const QByteArray before = notesOf(home());
        const CliRun r = tavelle({"restore", archive});
        QCOMPARE(r.exitCode, 1);
        // "加密文件已损坏或被改动", or of the wrap in its header "加密密钥记录已损坏".
        QVERIFY2(QString::fromUtf8(r.err).contains(QStringLiteral("已损坏")), r.err.constData());
        QCOMPARE(notesOf(home()), before);
        QCOMPARE(readFile(home() + "/assets/image/photo.png"), secrets.picture);
        // The refused archive must not leave an opened or partly opened copy in the working
        // folder.
        QCOMPARE(entriesOf(home() + "/.work"), QStringList());
        QCOMPARE(exposedOutside(secrets, {home()}), QStringList());
    }

    // An archive sealed on another machine restores in a diary whose keyring has no key, with
    // the passphrase on standard input; without it or with a wrong one nothing changes.
    void restoreElsewhereAsksThePassphrase()
    {
        const Secrets secrets;
        seed(home(), secrets);
        turnOn();
        const QString archive = QString::fromUtf8(ok(home(), {"backup", folder("out")})).trimmed();
        const QByteArray original = everythingOf(home());

        // Stands for another machine: the keyring is the same, but it holds no key under this
        // diary's path.
        const QString fresh = dir->path() + QStringLiteral("/fresh");
        QVERIFY(ok(fresh, {"add", "这台机器上的"}) != "failed");
        const QByteArray before = notesOf(fresh);
        const struct {
            QByteArray input;
            const char *cause;
        } refused[] = {{"", "standard input"}, {"wrong passphrase\n", "密码不正确"}};
        // The same diary goes through both refusals and then the successful restore, so a refusal
        // that left something behind would disturb the next step.
        for (const auto &[input, cause] : refused) {
            const CliRun r = tavelleAt(fresh, {"restore", archive}, input);
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(QString::fromUtf8(r.err).contains(QString::fromUtf8(cause)), r.err.constData());
            QCOMPARE(notesOf(fresh), before);
            QVERIFY(!QFileInfo::exists(fresh + "/assets/image/photo.png"));
            QCOMPARE(entriesOf(fresh + "/.work"), QStringList());
        }
        QVERIFY(ok(fresh, {"restore", archive}, lines({kFirst})) != "failed");
        // Compared without local ids, which may differ after a restore into another diary. The
        // note written here before is replaced.
        QCOMPARE(everythingOf(fresh), original);
        QCOMPARE(readFile(fresh + "/assets/image/photo.png"), secrets.picture);
        QCOMPARE(entriesOf(fresh + "/.work"), QStringList());
        QCOMPARE(exposedOutside(secrets, {home(), fresh}), QStringList());
    }

    // After a passphrase change, another machine joins the encrypted sync with the new passphrase
    // (the old one is refused) and gets every note; its key stays in its keyring.
    void newMachineJoinsWithTheNewPassphrase()
    {
        if (!serversUp)
            QSKIP("apache2 and nginx are needed: scripts/install-deps.sh");
        const Secrets secrets;
        const DavAccount account = servers.account("apache-digest");
        login(home(), account);
        seed(home(), secrets);
        turnOn();
        QVERIFY(ok(home(), {"sync"}) != "failed");
        QVERIFY(ok(home(), {"encryption", "passphrase"}, lines({kSecond})) != "failed");
        QVERIFY(ok(home(), {"add", "改密码以后写的"}) != "failed");
        // This second sync matters: it takes the new wrap to the server, where the joining diary
        // has to find it.
        QVERIFY(ok(home(), {"sync"}) != "failed");

        const QString joining = dir->path() + QStringLiteral("/joining");
        login(joining, account);
        // No input at all, then the old passphrase. Both have to leave the joining diary without
        // notes and without encryption.
        for (const QByteArray &wrong : {QByteArray(), lines({kFirst})}) {
            const CliRun r = tavelleAt(joining, {"sync"}, wrong);
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains(wrong.isEmpty() ? "standard input" : "密码不正确"), r.err.constData());
            QCOMPARE(notesOf(joining), QByteArray());
            QCOMPARE(jsonOf(ok(joining, {"encryption", "status"})).value("enabled"), QJsonValue(false));
        }
        const QJsonObject joined = jsonOf(ok(joining, {"sync"}, lines({kSecond})));
        // Two notes from seed() and the one written after the change, although the first two were
        // synced under the old passphrase.
        QCOMPARE(joined.value("received").toInt(), 3);
        QCOMPARE(everythingOf(joining), everythingOf(home()));
        QCOMPARE(readFile(joining + "/assets/image/photo.png"), secrets.picture);
        const QJsonObject status = jsonOf(ok(joining, {"encryption", "status"}));
        QCOMPARE(status.value("enabled"), QJsonValue(true));
        QCOMPARE(status.value("keyInKeyring"), QJsonValue(true));
        QVERIFY(opensWith(*wrapOf(joining), kSecond));

        // From now on the keyring answers: no passphrase is read.
        QVERIFY(ok(joining, {"add", "新机器写的"}) != "failed");
        // The command gets no input, so it can only succeed with the key from the keyring.
        QVERIFY(ok(joining, {"sync"}) != "failed");
        // The first diary syncs after the joined one has sent its note, so it receives it here.
        QVERIFY(ok(home(), {"sync"}) != "failed");
        QCOMPARE(everythingOf(home()), everythingOf(joining));
        QCOMPARE(exposedUnder(servers.apache.root(), secrets), QStringList());
    }

    // An archive made before encryption was turned on restores as before.
    void plainArchiveStillRestores()
    {
        const Secrets secrets;
        seed(home(), secrets);
        const QString archive = QString::fromUtf8(ok(home(), {"backup", folder("out")})).trimmed();
        const QByteArray backedUp = notesOf(home());
        // The folder holds one archive, so one hit for each secret shows that it is plain.
        QCOMPARE(exposedUnder(folder("out"), secrets).size(), secrets.needles().size());
        // Turned on only after the backup, so the restore below meets an archive from before
        // encryption.
        turnOn();
        QVERIFY(ok(home(), {"add", "加密以后写的"}) != "failed");
        writeFile(home() + "/assets/image/photo.png", "changed");
        QVERIFY(ok(home(), {"restore", archive}) != "failed");
        QCOMPARE(notesOf(home()), backedUp);
        QCOMPARE(readFile(home() + "/assets/image/photo.png"), secrets.picture);
        // Restoring a plain archive does not turn encryption off.
        QCOMPARE(jsonOf(ok(home(), {"encryption", "status"})).value("enabled"), QJsonValue(true));
    }

    // Encrypted backups and restores ended at once (at a named point, or killed at random moments)
    // leave no clear text outside the diary folder, and the next run (any command) empties its
    // working folder; a restore ends wholly old or wholly restored.
    void cutOffEncryptedWorkLeavesNoClearText_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("point"); // empty: killed at random moments
        QTest::newRow("backup, zipping") << "backup" << "zip-progress";
        QTest::newRow("backup, sealing") << "backup" << "seal-progress";
        QTest::newRow("backup, killed") << "backup" << "";
        QTest::newRow("restore, opening") << "restore" << "open-progress";
        QTest::newRow("restore, unpacked") << "restore" << "read-json";
        QTest::newRow("restore, killed") << "restore" << "";
    }
    void cutOffEncryptedWorkLeavesNoClearText()
    {
        QFETCH(QString, command);
        QFETCH(QString, point);
        const Secrets secrets;
        seed(home(), secrets);
        // 8 * 1 500 000 = 12 000 000 random bytes that hardly compress make a run long enough to
        // be cut off in the middle.
        for (int i = 0; i < 8; ++i) {
            QByteArray big(1500000, Qt::Uninitialized);
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(big.data()), big.size() / 4);
            writeFile(home() + QStringLiteral("/assets/image/big%1.jpg").arg(i), big);
            QVERIFY(ok(home(), {"add", QStringLiteral("big %1 ![](assets:///image/big%1.jpg)").arg(i)}) != "failed");
        }
        turnOn();
        // How long a whole run takes here, only to spread the kills over it.
        QElapsedTimer whole;
        whole.start();
        // Goes to a folder of its own. The restore rows read this archive, and the checks on `out`
        // must see only what the cut-off runs left.
        const QString archive = QString::fromUtf8(ok(home(), {"backup", folder("whole")})).trimmed();
        const int runMs = int(whole.elapsed());
        const QByteArray backedUp = notesOf(home());
        // Makes the diary differ from the archive, so old and restored can be told apart.
        QVERIFY(ok(home(), {"add", "备份以后写的"}) != "failed");
        const QByteArray current = notesOf(home());
        const QString out = folder("out");
        const QStringList args = command == "backup" ? QStringList{"backup", out} : QStringList{"restore", archive};

        // The environment is put together here because the case starts the process itself and has
        // to be able to kill it while it runs.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("TAVELLE_HOME"));
        const QProcessEnvironment extra = keyringEnv();
        for (const QString &key : extra.keys())
            env.insert(key, extra.value(key));
        if (!point.isEmpty())
            env.insert(QStringLiteral("TAVELLE_FAULT_EXIT"), point);
        // A named point is hit in every run, so one trial is enough. Random kills get at least 4,
        // and the variable can only raise that. When it is unset it counts as 0.
        const int trials = point.isEmpty() ? qMax(4, qEnvironmentVariableIntValue("TAVELLE_KILL_TRIALS")) : 1;
        int cut = 0;
        for (int trial = 0; trial < trials; ++trial) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(tavelleBinary(), QStringList{"--home", home()} + args);
            QVERIFY(p.waitForStarted());
            if (point.isEmpty()) {
                // The moment is drawn from 5 ms up to a fifth more than a whole run. With runMs
                // 400 that is 5 to 479 ms, and at least up to 49 ms for very short runs. A run
                // that ends before its moment is not counted as cut off.
                if (!p.waitForFinished(QRandomGenerator::global()->bounded(5, qMax(50, runMs * 6 / 5)))) {
                    ++cut;
                    p.kill();
                    p.waitForFinished();
                }
            } else {
                QVERIFY(p.waitForFinished(120000));
                QVERIFY2(p.exitCode() == 70, p.readAllStandardError().constData());
                // Shows that the run was ended while working files existed. Otherwise the empty
                // folder checked below would prove nothing.
                QVERIFY(!entriesOf(home() + "/.work").isEmpty());
                ++cut;
            }
            // Searched before the next run of the binary, which cleans up and would hide what the
            // cut-off run had left.
            QCOMPARE(exposedUnder(out, secrets), QStringList());
            QCOMPARE(exposedOutside(secrets, {home()}), QStringList());
            // The next run settles: the diary is wholly old or wholly restored, the working folder empty.
            const QByteArray now = notesOf(home());
            // Both outcomes are right at a random moment. Once a restore has gone through, later
            // trials start from the restored diary and stay there.
            QVERIFY2(now == current || now == backedUp, now.constData());
            QCOMPARE(entriesOf(home() + "/.work"), QStringList());
        }
        qInfo("%d of %d runs cut off while working", cut, trials);
        // Nothing but whole sealed archives in the chosen folder: no part of a cut-off one.
        for (const QString &name : entriesOf(out)) {
            QVERIFY2(QRegularExpression(R"(^\d{4}-\d\d-\d\d-\d\d-\d\d-backup\.zip$)").match(name).hasMatch(), qPrintable(name));
            QVERIFY2(readFile(out + '/' + name).startsWith("TVCRYPT1"), qPrintable(name));
        }
        // After all the cuts a full restore still has to work, with the archive made at the start.
        QVERIFY(ok(home(), QStringList{"restore", archive}) != "failed");
        QCOMPARE(notesOf(home()), backedUp);
        QCOMPARE(entriesOf(home() + "/.work"), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestEncryptionCli)
#include "test_encryption_cli.moc"
