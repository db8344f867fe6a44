// Runs the built `tavelle` binary against a private diary folder.
#include "dao/deva_diru.h"
#include "dao/settings_schema.h"
#include "support/cli_runner.h"
#include "support/fake_platform.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {

struct Run : CliRun {

    // Every line of stdout must be one JSON object.
    QList<Json> lines() const
    {
        QList<Json> result;
        for (const QByteArray &line : out.split('\n'))
            if (!line.isEmpty())
                result << Json::parse(line.toStdString());
        return result;
    }
};

qint64 localMs(int y, int m, int d, int h = 12)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0), Qt::LocalTime).toMSecsSinceEpoch();
}

QList<qint64> ids(const QList<Json> &notes)
{
    QList<qint64> out;
    for (const Json &n : notes)
        out << n.at("id").get<qint64>();
    return out;
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QString home() const { return dir->path() + QStringLiteral("/diary"); }

    Run tavelle(const QStringList &args, const QString &homeDir = {})
    {
        return {runTavelle(homeDir.isEmpty() ? home() : homeDir, args)};
    }
    // The same with every log category on.
    Run tavelleLogged(const QStringList &args)
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tavelle.*.debug=true"));
        return {runTavelle(home(), args, {}, env)};
    }

    // Adds a note and returns it as printed.
    Json add(const QStringList &args)
    {
        const Run r = tavelle(QStringList{QStringLiteral("add")} + args);
        if (r.exitCode != 0 || r.lines().size() != 1)
            qFatal("add failed: %s", r.err.constData());
        return r.lines().first();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(tavelleBinary()).isExecutable(), qPrintable(tavelleBinary() + " is not built"));
        FakePlatform::install();
    }
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void cleanup()
    {
        DevaDiru::instance().close();
        dir.reset();
    }

    void helpPrintsUsage()
    {
        const Run r = tavelle({QStringLiteral("--help")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith("Usage: tavelle"));
        QVERIFY(r.out.contains("settings set KEY VALUE"));
        // Like the app's own --version, and without touching a diary.
        const Run v = tavelle({QStringLiteral("--version")});
        QCOMPARE(v.exitCode, 0);
        const QRegularExpression versionLine(QStringLiteral("^tavelle \\d+\\.\\d+\\.\\d+\n$"));
        QVERIFY2(versionLine.match(QString::fromUtf8(v.out)).hasMatch(), v.out.constData());
    }

    void addPrintsANoteWithTheRecordDefaults()
    {
        const Run quiet = tavelle({QStringLiteral("list")});
        QCOMPARE(quiet.exitCode, 0);
        QVERIFY2(quiet.err.isEmpty(), quiet.err.constData()); // log lines are off unless asked for
        const Run r = tavelleLogged({QStringLiteral("add"), QStringLiteral("今天下雨了")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(!r.out.contains("open_dbpath"), "log lines must stay off stdout");
        QVERIFY(r.err.contains("tavelle.db: open_dbpath = "));
        QVERIFY2(!r.err.contains("今天下雨了"), "no log line carries a note's text");
        const QList<Json> lines = r.lines();
        QCOMPARE(lines.size(), 1);
        const Json &n = lines.first();
        QStringList keys;
        for (const auto &item : n.items())
            keys << QString::fromStdString(item.key());
        QCOMPARE(keys, QStringList({"id", "title", "content", "categoryId", "weather", "weatherLevel", "location",
                                    "isRemove", "time", "mood", "moodLevel", "contentType"}));
        QCOMPARE(n.at("content").get<std::string>(), std::string("今天下雨了"));
        QCOMPARE(n.at("title").get<std::string>(), std::string());
        QCOMPARE(n.at("categoryId").get<qint64>(), -1);
        QCOMPARE(n.at("weather").get<int>(), 1);
        QCOMPARE(n.at("isRemove").get<int>(), 0);
        QCOMPARE(n.at("mood").get<std::string>(), std::string("MOOD_HAPPY"));
        QCOMPARE(n.at("moodLevel").get<std::string>(), std::string("LOW"));
        QCOMPARE(n.at("contentType").get<int>(), 2);
        // Raw UTF-8, not \u escapes.
        QVERIFY(r.out.contains("今天下雨了"));

        const QList<Json> listed = tavelle({QStringLiteral("list")}).lines();
        QCOMPARE(listed.size(), 1);
        QVERIFY(listed.first() == n);
    }

    void addListSearchTrashPurgeRoundTrip()
    {
        const qint64 jan = add({"--title", "一月", "--time", QString::number(localMs(2023, 1, 15)), "冬天的日记"}).at("id");
        const qint64 feb = add({"--time", QString::number(localMs(2023, 2, 15)), "--category", "7", "春节 diary"}).at("id");
        const qint64 mar = add({"--time", QString::number(localMs(2023, 3, 15)), "三月的日记"}).at("id");

        QCOMPARE(ids(tavelle({"list"}).lines()), QList<qint64>({mar, feb, jan}));
        QCOMPARE(ids(tavelle({"list", "--category", "7"}).lines()), QList<qint64>({feb}));
        QCOMPARE(ids(tavelle({"list", "--category", "-1"}).lines()), QList<qint64>({mar, jan}));
        QCOMPARE(ids(tavelle({"search", "日记"}).lines()), QList<qint64>({jan, mar}));
        QCOMPARE(ids(tavelle({"search", "一月"}).lines()), QList<qint64>({jan})); // title match
        QCOMPARE(ids(tavelle({"search", "DIARY"}).lines()), QList<qint64>());   // case-sensitive
        QCOMPARE(ids(tavelle({"search", "--year", "2023", "--month", "1", "日记"}).lines()), QList<qint64>({jan}));
        QCOMPARE(ids(tavelle({"search", "--month=2", "--year=2023", ""}).lines()), QList<qint64>({feb}));

        const Run trashed = tavelle({"trash", QString::number(jan)});
        QCOMPARE(trashed.exitCode, 0);
        QCOMPARE(trashed.lines().first().at("isRemove").get<int>(), 1);
        QCOMPARE(ids(tavelle({"list"}).lines()), QList<qint64>({mar, feb}));
        QCOMPARE(ids(tavelle({"list", "--trash"}).lines()), QList<qint64>({jan}));
        QCOMPARE(ids(tavelle({"search", "日记"}).lines()), QList<qint64>({jan, mar})); // search includes the trash

        const Run purged = tavelleLogged({"purge", QString::number(jan)});
        QCOMPARE(purged.exitCode, 0);
        QCOMPARE(ids(purged.lines()), QList<qint64>({jan}));
        QVERIFY(purged.err.contains("delete = " + QByteArray::number(jan)));
        QCOMPARE(ids(tavelle({"list", "--trash"}).lines()), QList<qint64>());
        QCOMPARE(ids(tavelle({"search", ""}).lines()), QList<qint64>({feb, mar}));
    }

    void contentMayStartWithADashAfterDoubleDash()
    {
        QCOMPARE(add({"--", "- a list item"}).at("content").get<std::string>(), std::string("- a list item"));
    }

    void badUsageExitsTwoAndTouchesNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no command") << QStringList{} << "missing command";
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << "unknown command";
        QTest::newRow("add without content") << QStringList{"add"} << "CONTENT";
        QTest::newRow("add with two contents") << QStringList{"add", "a", "b"} << "CONTENT";
        QTest::newRow("add with a text time") << QStringList{"add", "--time", "noon", "x"} << "--time";
        QTest::newRow("add with an unknown option") << QStringList{"add", "--colour", "red", "x"} << "--colour";
        QTest::newRow("option without value") << QStringList{"add", "x", "--title"} << "--title needs a value";
        QTest::newRow("option twice") << QStringList{"list", "--trash", "--trash"} << "twice";
        QTest::newRow("trash and category") << QStringList{"list", "--trash", "--category", "3"} << "not both";
        QTest::newRow("list with a word") << QStringList{"list", "x"} << "no words";
        QTest::newRow("year without month") << QStringList{"search", "--year", "2023", "x"} << "both --year and --month";
        QTest::newRow("month without year") << QStringList{"search", "--month", "3", "x"} << "both --year and --month";
        QTest::newRow("month 13") << QStringList{"search", "--year", "2023", "--month", "13", "x"} << "--month";
        QTest::newRow("search without keywords") << QStringList{"search"} << "KEYWORDS";
        QTest::newRow("trash without id") << QStringList{"trash"} << "ID";
        QTest::newRow("purge with a text id") << QStringList{"purge", "12x"} << "ID must be an integer";
        QTest::newRow("settings get") << QStringList{"settings", "get", "expand"} << "set KEY VALUE";
        QTest::newRow("settings set unknown key") << QStringList{"settings", "set", "deviceId", "x"} << "deviceId";
        QTest::newRow("settings set without value") << QStringList{"settings", "set", "expand"} << "set KEY VALUE";
        QTest::newRow("settings day_goal text") << QStringList{"settings", "set", "day_goal", "lots"} << "day_goal";
        QTest::newRow("settings first maybe") << QStringList{"settings", "set", "first", "maybe"} << "true or false";
    }
    void badUsageExitsTwoAndTouchesNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run r = tavelle(args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(!QFileInfo::exists(home()), "wrong usage must not create the diary");
    }

    void unknownIdExitsOne_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("trash") << "trash";
        QTest::newRow("purge") << "purge";
    }
    void unknownIdExitsOne()
    {
        QFETCH(QString, command);
        add({"kept"});
        const Run r = tavelle({command, "999"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains("no note with id 999"), r.err.constData());
        QCOMPARE(tavelle({"list"}).lines().size(), 1);
    }

    void settingsShowDefaultsAndNoPassword()
    {
        // A stored WebDAV account: its password lives in the credential store, never in the output.
        DevaDiru &store = DevaDiru::instance();
        store.setHome(home());
        QDir().mkpath(home());
        store.open().waitForFinished();
        WebDavInfo dav;
        dav.url = QStringLiteral("https://dav.example/");
        dav.account = QStringLiteral("alice");
        dav.password = QStringLiteral("hunter2-secret");
        store.putWebDav(dav);
        store.close();

        const Run r = tavelle({"settings"});
        QCOMPARE(r.exitCode, 0);
        const QList<Json> lines = r.lines();
        QCOMPARE(lines.size(), 1);
        const Json &s = lines.first();
        QCOMPARE(s.at("setting").at("expand").get<int>(), 0);
        QCOMPARE(s.at("setting").at("first").get<bool>(), true);
        QCOMPARE(s.at("setting").at("day_goal").get<int>(), 5000);
        QVERIFY(s.at("user").at("user_info").is_null());
        QCOMPARE(s.at("user").at("webdav").at("account").get<std::string>(), std::string("alice"));
        QVERIFY(!r.out.contains("hunter2-secret"));
        QVERIFY(!r.out.contains("password"));
    }

    void settingsSetPersists_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected"); // the JSON text of the stored value
        QTest::newRow("day_goal") << "day_goal" << "3000" << "3000";
        QTest::newRow("expand") << "expand" << "1" << "1";
        QTest::newRow("first false") << "first" << "false" << "false";
    }
    void settingsSetPersists()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(tavelle({"settings", "set", key, value}).exitCode, 0);
        const Json s = tavelle({"settings"}).lines().first();
        QCOMPARE(QString::fromStdString(s.at("setting").at(key.toStdString()).dump()), expected);
    }

    // Every key of the settings schema, from its type and range: a value it takes is stored and
    // printed back; one it does not take is refused in one line that names the key and why, and
    // the stored value stays.
    void everySettingRoundTrips_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("good");
        QTest::addColumn<QString>("goodJson");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("why");
        using SettingsSchema::Type;
        for (const SettingsSchema::Setting &s : SettingsSchema::all()) {
            if (!s.settable)
                continue;
            const QString key = QString::fromLatin1(s.name);
            const auto row = [&](const char *what, const QString &good, const QString &goodJson, const QString &bad,
                                 const QString &why) {
                QTest::newRow(qPrintable(key + QLatin1Char(' ') + QLatin1String(what))) << key << good << goodJson << bad << why;
            };
            switch (s.type) {
            case Type::Integer: {
                const QString good = QString::number(s.fallback.toInteger() == s.max ? s.min : s.max);
                row("word", good, good, QStringLiteral("lots"), QStringLiteral("must be an integer, got 'lots'"));
                row("blank around", good, good, QStringLiteral(" 7"), QStringLiteral("must be an integer"));
                row("below range", good, good, QString::number(s.min - 1), QStringLiteral("must be between %1 and %2").arg(s.min).arg(s.max));
                row("above range", good, good, QString::number(s.max + 1), QStringLiteral("must be between"));
                break;
            }
            case Type::Bool: {
                const QString good = s.fallback.toBool() == true ? QStringLiteral("false") : QStringLiteral("true");
                row("maybe", good, good, QStringLiteral("maybe"), QStringLiteral("must be true or false, got 'maybe'"));
                row("capital", good, good, QStringLiteral("True"), QStringLiteral("must be true or false"));
                break;
            }
            case Type::Text:
                row("relative path", QStringLiteral("/srv/backups"), QStringLiteral("\"/srv/backups\""),
                    QStringLiteral("backups"), QStringLiteral("must be an absolute folder path"));
                break;
            }
        }
    }
    void everySettingRoundTrips()
    {
        QFETCH(QString, key);
        QFETCH(QString, good);
        QFETCH(QString, goodJson);
        QFETCH(QString, bad);
        QFETCH(QString, why);
        const std::string name = key.toStdString();
        const SettingsSchema::Setting *setting = SettingsSchema::find(key);
        QVERIFY(setting);

        Run r = tavelle({"settings"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.lines().first().at("setting").contains(name), !setting->fallback.isNull());

        r = tavelle({"settings", "set", key, good});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QString::fromStdString(r.lines().first().at("setting").at(name).dump()), goodJson);

        r = tavelle({"settings", "set", key, "--", bad}); // "--": a value may start with '-'
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains((key + QLatin1Char(' ') + why).toUtf8()), r.err.constData());
        QCOMPARE(r.err.count('\n'), 1);

        r = tavelle({"settings"});
        QCOMPARE(QString::fromStdString(r.lines().first().at("setting").at(name).dump()), goodJson);
    }

    void theDeviceIdCannotBeSet()
    {
        const Run r = tavelle({"settings", "set", "deviceId", "0b0e9f5e-4b0c-4c7b-9a51-0f6b5d8f7c11"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("deviceId is made by the app and cannot be set"), r.err.constData());
        QVERIFY(!QFileInfo::exists(home()));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
