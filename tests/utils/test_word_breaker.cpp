// ICU's word breaking of mixed Chinese and English: dictionary words for Chinese, words at spaces
// and punctuation for English, no numbers, spaces or punctuation.
#include "utils/word_breaker.h"

#include <QTest>

// Compares the whole word list, in order, so a missing, extra or wrongly cut word fails the row.
class TestWordBreaker : public QObject {
    Q_OBJECT

private slots:
    void mixedChineseAndEnglish_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("chinese then english") << "今天天气很好, we went hiking."
                                              << QStringList{"今天", "天气", "很好", "we", "went", "hiking"};
        // No space separates the scripts here: the change from Chinese to Latin letters must
        // itself end a word.
        QTest::newRow("english inside chinese") << "学习Python的第一天"
                                                << QStringList{"学习", "Python", "的", "第一", "天"};
        QTest::newRow("dictionary words") << "我喜欢北京的秋天" << QStringList{"我", "喜欢", "北京", "的", "秋天"};
        // The digits of "2024年" go while the character after them stays as a word of its own, and
        // "3" goes entirely.
        QTest::newRow("numbers and punctuation dropped") << "2024年, 3 days! (ok) ——"
                                                          << QStringList{"年", "days", "ok"};
        QTest::newRow("apostrophe stays in the word") << "don't stop" << QStringList{"don't", "stop"};
        // The kanji and the katakana after them come out as two words.
        QTest::newRow("kana") << "日记ノート" << QStringList{"日记", "ノート"};
        QTest::newRow("emoji is no word") << "开心😀happy" << QStringList{"开心", "happy"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void mixedChineseAndEnglish()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        WordBreaker breaker;
        QCOMPARE(breaker.words(text), words);
        // The second call must start from the beginning of the text again, with nothing left over
        // from the first.
        QCOMPARE(breaker.words(text), words); // a breaker is used again
    }
};

QTEST_GUILESS_MAIN(TestWordBreaker)
#include "test_word_breaker.moc"
