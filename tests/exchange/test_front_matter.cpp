/*
 * Checks that a note's YAML header and its body are split apart and put together again without
 * loss. readFrontMatter() turns text into ordered fields and a body; text without a complete
 * header at its very start is all body, and a header that is not a flat mapping is refused with an
 * AppError. writeFrontMatter() goes the other way, and roundTrip() feeds its output back to the
 * reader. The tests share no state.
 */
#include "exchange/front_matter.h"
#include "utils/app_error.h"

#include <QTest>

class TestFrontMatter : public QObject {
    Q_OBJECT
private slots:
    void reads()
    {
        // The last "---" belongs to the body, as the header ends at the first closing line. The
        // body keeps its "\r\n".
        const auto m = readFrontMatter(QStringLiteral("---\r\ntitle: 去海边\r\ndate: 2024-03-01T08:30:00+08:00\r\n"
                                                      "tags: [旅行, 家]\r\nmood:\r\n---\r\n正文\r\n---\r\n还是正文"));
        QCOMPARE(m.text("title"), QStringLiteral("去海边"));
        QCOMPARE(m.text("date"), QStringLiteral("2024-03-01T08:30:00+08:00"));
        QCOMPARE(m.list("tags"), (QStringList{"旅行", "家"}));
        // A key without a value is present but reads as empty, so has() and text() answer
        // different questions.
        QVERIFY(m.has("mood"));
        QCOMPARE(m.text("mood"), QString());
        QCOMPARE(m.body, QStringLiteral("正文\r\n---\r\n还是正文"));
        // A scalar list is split at commas; a block list reads as a list.
        QCOMPARE(readFrontMatter("---\ntags: a, b\n---\n").list("tags"), (QStringList{"a", "b"}));
        QCOMPARE(readFrontMatter("---\ntags:\n  - a\n  - b\n---\nx").list("tags"), (QStringList{"a", "b"}));
    }

    void noHeader_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "# 标题\n正文";
        QTest::newRow("rule later") << "正文\n---\nmore";
        // An opening line alone makes no header, so the text comes back whole.
        QTest::newRow("never closed") << "---\ntitle: x\n正文";
        QTest::newRow("empty") << "";
    }
    void noHeader()
    {
        QFETCH(QString, text);
        const auto m = readFrontMatter(text);
        QVERIFY(m.fields.isEmpty());
        QCOMPARE(m.body, text);
    }

    void refusesBadHeaders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("not yaml") << "---\ntitle: [unclosed\n---\nbody";
        QTest::newRow("not a mapping") << "---\n- a\n- b\n---\nbody";
        QTest::newRow("nested") << "---\nlocation: {city: x}\n---\nbody";
    }
    void refusesBadHeaders()
    {
        QFETCH(QString, text);
        try {
            readFrontMatter(text);
            QFAIL("accepted");
        } catch (const AppError &e) {
            QVERIFY(e.message().contains("YAML"));
        }
    }

    // Whatever the writer puts down reads back as the same text, including values YAML would
    // otherwise take for something else.
    void roundTrip()
    {
        FrontMatter m;
        // Without quotes, "null" would read as no value, and further down "yes" could read as a
        // boolean and "- 旅行" as a list.
        m.set("title", QStringLiteral("null"));
        m.set("date", QStringLiteral("2024-03-01T08:30:00+08:00"));
        m.set("mood", QString());
        m.set("weather", QStringLiteral("yes"));
        m.set("location", QStringLiteral("上海: \"外滩\" # 夜"));
        m.set("category", QStringLiteral("- 旅行"));
        // "a, b" must stay one item, although a scalar list is split at commas.
        m.set("tags", QStringList{"a, b", "[c]"});
        m.set("multi", QStringLiteral("line one\nline two"));
        m.body = QStringLiteral("# 正文\n\n---\n");
        const QString written = writeFrontMatter(m);
        QVERIFY(written.startsWith("---\ntitle: "));
        const auto back = readFrontMatter(written);
        QCOMPARE(back.fields.size(), m.fields.size());
        // Compared by index, since the order of the fields is kept as well.
        for (int i = 0; i < m.fields.size(); ++i) {
            QCOMPARE(back.fields[i].first, m.fields[i].first);
            QCOMPARE(back.fields[i].second, m.fields[i].second);
        }
        QCOMPARE(back.body, m.body);
        // With no fields, the writer leaves out the "---" lines too.
        FrontMatter bare;
        bare.body = "x";
        QCOMPARE(writeFrontMatter(bare), QStringLiteral("x"));
    }
};

QTEST_GUILESS_MAIN(TestFrontMatter)
#include "test_front_matter.moc"
