// The word cloud's counts: stop words, single characters, case and addresses; and the top words
// of the last thirty days from the note store.
#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "dao/note_dao.h"
#include "dao/word_counts.h"
#include "support/fake_platform.h"
#include "utils/await.h"

#include <QDateTime>
#include <QTest>

namespace {
QStringList wordsOf(const QList<WordCount> &counts)
{
    QStringList out;
    for (const WordCount &c : counts)
        out << QStringLiteral("%1 %2").arg(c.word).arg(c.count);
    return out;
}
} // namespace

class TestWordCounts : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        AppDB::instance().close();
        DevaDiru::instance().close();
    }

    void countsKeepWhatWasWritten()
    {
        const QStringList texts{
            QStringLiteral("周末和朋友去爬山, 爬山 真开心 Hiking hiking ![山顶](assets:///image/IMG_1.png)"),
            QStringLiteral("看 [照片](https://example.org/photos/hiking) 和 http://example.com/x 朋友 we 的 Hiking"),
            QStringLiteral("我们 the 2024 年")};
        const QList<WordCount> top = WordCounts::mostUsed(texts, 30);
        // Most first, equal counts in the words' order; folded to lower case.
        QCOMPARE(wordsOf(top).mid(0, 3), QStringList({"hiking 3", "朋友 2", "爬山 2"}));
        const QStringList words = wordsOf(top).join(QLatin1Char(' ')).split(QLatin1Char(' '));
        QVERIFY(words.contains(QStringLiteral("照片"))); // a link's text stays, its address goes
        for (const char *gone : {"和", "的", "看", "去", "年", "we", "the", "我们", "2024", "assets", "image", "img_1",
                                 "png", "https", "example", "org", "com", "photos"})
            QVERIFY2(!words.contains(QString::fromUtf8(gone)), gone);

        QCOMPARE(WordCounts::mostUsed(texts, 2).size(), 2);
        QVERIFY(WordCounts::mostUsed({}, 30).isEmpty());
        // Split over threads or not, the same counts.
        QStringList many;
        for (int i = 0; i < 200; ++i)
            many << texts;
        const QList<WordCount> split = WordCounts::mostUsed(many, 30);
        QCOMPARE(split.first().count, 600);
        QCOMPARE(WordCounts::top(WordCounts::count(many), 30), split);
    }

    // The thirty local days that end today, live notes only, titles included.
    void topWordsOfTheLastThirtyDays()
    {
        FakePlatform &platform = FakePlatform::install();
        const QDate today(2024, 3, 13);
        platform.fixedNow = QDateTime(today, QTime(15, 0)).toMSecsSinceEpoch();
        AppDB::instance().open().waitForFinished();
        NoteDao &dao = AppDB::instance().noteDao();
        const auto add = [&dao](QDate day, const QString &title, const QString &content, int removed = 0) {
            static qint64 id = 100;
            Note n;
            n.id = ++id;
            n.time = QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch();
            n.title = title;
            n.content = content;
            n.isRemove = removed;
            awaitFuture(dao.insert(n));
        };
        add(today, QStringLiteral("散步"), QStringLiteral("公园 散步"));
        add(today.addDays(-29), QString(), QStringLiteral("公园"));
        add(today.addDays(-30), QString(), QStringLiteral("旅行 旅行 旅行"));
        add(today.addDays(-1), QString(), QStringLiteral("回收 回收 回收"), 1);
        add(today.addDays(1), QString(), QStringLiteral("明日"));
        QCOMPARE(wordsOf(awaitFuture(dao.getTopWords())), QStringList({"公园 2", "散步 2"}));
        QCOMPARE(wordsOf(awaitFuture(dao.getTopWords(1))), QStringList({"公园 2"}));
        // Another day's thirty days.
        const qint64 earlier = QDateTime(today.addDays(-2), QTime(12, 0)).toMSecsSinceEpoch();
        QCOMPARE(wordsOf(awaitFuture(dao.getTopWords(30, 30, earlier))), QStringList({"旅行 3", "公园 1"}));
    }
};

QTEST_GUILESS_MAIN(TestWordCounts)
#include "test_word_counts.moc"
