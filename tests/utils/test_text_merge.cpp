/*
 * Checks a three-way merge by lines: two edited texts and the base they came from give one text,
 * or no value when the edits clash. Each row is merged twice with the sides swapped, and both runs
 * must agree.
 */
#include "utils/text_merge.h"

#include <QTest>

class TestTextMerge : public QObject {
    Q_OBJECT
private slots:
    void merge_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("ours");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<bool>("clean");
        QTest::addColumn<QString>("merged");
        QTest::newRow("different lines") << "a\nb\nc\nd" << "A\nb\nc\nd" << "a\nb\nc\nD" << true << "A\nb\nc\nD";
        // Edits on neighbouring lines do not clash, though no unchanged line lies between them.
        QTest::newRow("adjacent lines") << "a\nb\nc" << "A\nb\nc" << "a\nB\nc" << true << "A\nB\nc";
        QTest::newRow("one side only") << "a\nb" << "a\nb" << "a\nb\nc" << true << "a\nb\nc";
        QTest::newRow("same edit both") << "a\nb" << "a\nX" << "a\nX" << true << "a\nX";
        QTest::newRow("additions at both ends") << "m" << "top\nm" << "m\nbottom" << true << "top\nm\nbottom";
        // The deletion shifts the later lines up by one, yet the edit of "e" must still land on
        // the last line.
        QTest::newRow("deletion and far edit") << "a\nb\nc\nd\ne" << "b\nc\nd\ne" << "a\nb\nc\nd\nE" << true << "b\nc\nd\nE";
        QTest::newRow("additions both kept") << "a\nb\nc\nd" << "a\nnew1\nb\nc\nd" << "a\nb\nc\nnew2\nd" << true
                                             << "a\nnew1\nb\nc\nnew2\nd";
        // For rows that clash the merged column is a filler and is not compared.
        QTest::newRow("same line differs") << "a\nb\nc" << "a\nB1\nc" << "a\nB2\nc" << false << "";
        QTest::newRow("insert same place") << "a\nb" << "a\nx\nb" << "a\ny\nb" << false << "";
        QTest::newRow("edit vs delete same line") << "a\nb\nc" << "a\nB\nc" << "a\nc" << false << "";
        // Both sides add text at the same place, which clashes; in the next row one side equals
        // the base, so the other is taken.
        QTest::newRow("empty base") << "" << "mine" << "theirs" << false << "";
        QTest::newRow("empty base one side") << "" << "" << "theirs" << true << "theirs";
    }
    void merge()
    {
        QFETCH(QString, base);
        QFETCH(QString, ours);
        QFETCH(QString, theirs);
        QFETCH(bool, clean);
        QFETCH(QString, merged);
        const auto result = mergeLines(base, ours, theirs);
        QCOMPARE(result.has_value(), clean);
        if (clean)
            QCOMPARE(*result, merged);
        // Symmetric: which side is "ours" changes nothing.
        const auto other = mergeLines(base, theirs, ours);
        QCOMPARE(other.has_value(), clean);
        if (clean)
            QCOMPARE(*other, merged);
    }
};

QTEST_GUILESS_MAIN(TestTextMerge)
#include "test_text_merge.moc"
