/*
 * Checks how a language choice and a system locale together decide between English and Chinese,
 * and what installing that decision changes in the process. A table test covers the pure decision,
 * another test covers the stored codes, and the last one installs languages in turn and reads
 * translations and date names back. Installing replaces the default QLocale and the active
 * translation for the whole process, so the tests share that state and depend on the cleanup
 * between them.
 */
#include "gui/language.h"

#include <QCoreApplication>
#include <QDate>
#include <QTest>

Q_DECLARE_METATYPE(Language::Choice)

class TestLanguage : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and each data row, so an English catalogue left
    // by one test cannot reach the next.
    void cleanup() { Language::install(Language::Choice::Chinese, QLocale(QLocale::C)); }

    void choiceAndLocaleGiveTheLanguage_data()
    {
        QTest::addColumn<Language::Choice>("choice");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("english");
        using C = Language::Choice;
        QTest::newRow("system en_US") << C::System << "en_US" << true;
        QTest::newRow("system en_GB") << C::System << "en_GB" << true;
        QTest::newRow("system en_IN") << C::System << "en_IN" << true;
        QTest::newRow("system zh_CN") << C::System << "zh_CN" << false;
        QTest::newRow("system zh_TW") << C::System << "zh_TW" << false;
        QTest::newRow("system de_DE") << C::System << "de_DE" << false;
        // QLocale("C") reports the language C and not English, so a system without a real locale
        // gets Chinese.
        QTest::newRow("system C") << C::System << "C" << false;
        QTest::newRow("chinese on en_US") << C::Chinese << "en_US" << false;
        QTest::newRow("english on zh_CN") << C::English << "zh_CN" << true;
    }
    void choiceAndLocaleGiveTheLanguage()
    {
        QFETCH(Language::Choice, choice);
        QFETCH(QString, locale);
        QFETCH(bool, english);
        QCOMPARE(Language::english(choice, QLocale(locale)), english);
    }

    void codesRoundTrip()
    {
        for (const auto c : {Language::Choice::System, Language::Choice::Chinese, Language::Choice::English})
            QCOMPARE(Language::fromCode(Language::code(c)), c);
        // An unknown code falls back to System instead of failing.
        QCOMPARE(Language::fromCode(QStringLiteral("fr")), Language::Choice::System);
    }

    // The catalogue is built into the library: the pages' texts, the libraries' errors and plural
    // forms come out in English, dates in English month names; Chinese brings the source back.
    void englishCatalogueIsInstalledAndRemoved()
    {
        // The Chinese locale passed here must not win: an explicit English choice also sets the
        // default QLocale to English.
        QVERIFY(Language::install(Language::Choice::English, QLocale(QStringLiteral("zh_CN"))));
        QCOMPARE(Language::installed(), Language::Choice::English);
        QCOMPARE(QCoreApplication::translate("SettingWidget", "设置"), QStringLiteral("Settings"));
        QCOMPARE(QCoreApplication::translate("SettingWidget", "外观"), QStringLiteral("Appearance"));
        QCOMPARE(QLocale().language(), QLocale::English);
        QCOMPARE(QLocale().toString(QDate(2026, 3, 1), QStringLiteral("MMMM")), QStringLiteral("March"));

        QVERIFY(Language::install(Language::Choice::System, QLocale(QStringLiteral("en_GB"))));
        QCOMPARE(QLocale().name(), QStringLiteral("en_GB")); // an English system keeps its own formats
        QCOMPARE(QCoreApplication::translate("SettingWidget", "设置"), QStringLiteral("Settings"));

        QVERIFY(Language::install(Language::Choice::Chinese, QLocale(QLocale::C)));
        // With no catalogue entry, translate() returns its source text, which is how the Chinese
        // comes back.
        QCOMPARE(QCoreApplication::translate("SettingWidget", "设置"), QStringLiteral("设置"));
        // Chinese pages name days in Chinese whatever the system's locale; a Chinese one keeps its own.
        QCOMPARE(QLocale().toString(QDate(2026, 12, 18), QStringLiteral("dddd")), QStringLiteral("星期五"));
        QVERIFY(Language::install(Language::Choice::System, QLocale(QStringLiteral("zh_TW"))));
        QCOMPARE(QLocale().name(), QStringLiteral("zh_TW"));
    }
};

QTEST_MAIN(TestLanguage)
#include "test_language.moc"
