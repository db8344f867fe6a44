// The new note's template: its placeholders, which day's template a note gets, and the note made.
#include "dao/deva_diru.h"
#include "dao/note_template.h"
#include "support/fake_platform.h"
#include "utils/await.h"

#include <QTemporaryDir>
#include <QTest>

// Stores templates in the settings and checks what NoteTemplate makes of them for fixed dates. The
// settings are one shared instance and the temporary directory lasts as long as the test object,
// so a template left behind by one test would reach the next. For that reason cleanup() clears
// them all.
class TestNoteTemplate : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    DevaDiru &settings() { return DevaDiru::instance(); }

private slots:
    void init()
    {
        FakePlatform::install();
        // The home directory has to be set before open(), so that the settings are opened in the
        // temporary directory.
        settings().setHome(home.path());
        awaitFuture(settings().open());
    }
    void cleanup()
    {
        // Slot 0 is the default and 1 to 7 are the weekdays as QDate numbers them, Monday first,
        // so Friday is 5. The clearing has to come before close().
        for (int day = 0; day <= 7; ++day)
            settings().putNoteTemplate(day, QString());
        settings().close();
    }

    void placeholdersAreFilledIn_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Friday 2026-01-02 07:05 local.
        QTest::newRow("date zh") << "zh_CN" << "# {date}" << "# 2026年1月2日";
        QTest::newRow("weekday zh") << "zh_CN" << "{weekday}" << "星期五";
        QTest::newRow("time zh") << "zh_CN" << "{time}" << "07:05";
        QTest::newRow("weekday en") << "en_US" << "{weekday}" << "Friday";
        QTest::newRow("each once, text kept") << "zh_CN" << "{date} {weekday} {time}\n- [ ] "
                                              << "2026年1月2日 星期五 07:05\n- [ ] ";
        QTest::newRow("twice") << "zh_CN" << "{time}-{time}" << "07:05-07:05";
        // A name in other letter case, an unknown name, an empty pair and a brace that is never
        // closed all have to come out as they went in.
        QTest::newRow("other braces stay") << "zh_CN" << "{Date} {place} {} {time" << "{Date} {place} {} {time";
        QTest::newRow("none") << "zh_CN" << "今天" << "今天";
        QTest::newRow("empty") << "zh_CN" << "" << "";
    }
    void placeholdersAreFilledIn()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The 30 seconds are there to show that {time} leaves them out and does not round:
        // 07:05:30 gives 07:05.
        const QDateTime when(QDate(2026, 1, 2), QTime(7, 5, 30));
        QCOMPARE(NoteTemplate::expand(text, when, QLocale(locale)), expected);
    }

    // A weekday's own template wins; a weekday without one takes the default.
    void aWeekdayTakesItsOwnTemplateOrTheDefault()
    {
        const QDate friday(2026, 1, 2);
        const QDate saturday = friday.addDays(1);
        QCOMPARE(NoteTemplate::forDay(friday), QString());
        settings().putNoteTemplate(0, QStringLiteral("默认 {date}"));
        settings().putNoteTemplate(5, QStringLiteral("周五 {weekday}"));
        QCOMPARE(NoteTemplate::forDay(friday), QStringLiteral("周五 {weekday}"));
        QCOMPARE(NoteTemplate::forDay(saturday), QStringLiteral("默认 {date}"));
        // Storing an empty text takes the weekday's own template away, so Friday falls back to the
        // default and does not get an empty note.
        settings().putNoteTemplate(5, QString());
        QCOMPARE(NoteTemplate::forDay(friday), QStringLiteral("默认 {date}"));
    }

    void aNewNoteStartsWithTheDaysTemplateAtItsTime()
    {
        // newNote() is given no locale, so the weekday's language has to come from the default
        // one, which is put back to C at the end.
        QLocale::setDefault(QLocale(QStringLiteral("zh_CN")));
        settings().putNoteTemplate(0, QStringLiteral("{weekday} {time}"));
        const QDateTime nine(QDate(2026, 1, 3), QTime(9, 0));
        const Note a = NoteTemplate::newNote(nine, 7);
        const Note b = NoteTemplate::newNote(nine);
        QCOMPARE(a.content, QStringLiteral("星期六 09:00"));
        QCOMPARE(a.time, nine.toMSecsSinceEpoch());
        QCOMPARE(a.categoryId, 7);
        QCOMPARE(b.categoryId, -1);
        // Both notes were made for the same moment, so an id taken from the time alone would not
        // be enough.
        QVERIFY(a.id != b.id);
        QVERIFY(a.title.isEmpty());

        // Without a template (or without settings) the note starts empty, never null.
        settings().putNoteTemplate(0, QString());
        // Asked with isNull(), since a comparison with an empty string would accept a null one
        // too.
        QVERIFY(!NoteTemplate::newNote(nine).content.isNull());
        settings().close();
        QCOMPARE(NoteTemplate::newNote(nine).content, QString());
        // Opened again because cleanup() still writes to the settings before it closes them.
        awaitFuture(settings().open());
        QLocale::setDefault(QLocale::c());
    }

    void anOverlongTemplateIsRefusedAndNothingIsWritten()
    {
        settings().putNoteTemplate(2, QStringLiteral("kept"));
        QVERIFY_THROWS_EXCEPTION(std::exception, settings().putNoteTemplate(2, QString(20001, QLatin1Char('x'))));
        // The refused text must not have replaced or cleared the one stored before it.
        QCOMPARE(settings().getNoteTemplate(2), QStringLiteral("kept"));
    }
};

QTEST_GUILESS_MAIN(TestNoteTemplate)
#include "test_note_template.moc"
