/*
 * Counts the words of notes for the word cloud. Each text loses its addresses in plainText(), is
 * cut by a WordBreaker, and its words are lower-cased, filtered and added to a hash; top() then
 * sorts out the leaders. mostUsed() does this in parallel, one hash per part, and merges the
 * hashes before ranking. The threads share only the stop word set, which is read once and then
 * left unchanged.
 */
#include "dao/word_counts.h"

#include "utils/word_breaker.h"

#include <QFile>
#include <QFuture>
#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace {

QSet<QString> readStopWords()
{
    QSet<QString> words;
    for (const char *path : {":/words/stop_words_zh.txt", ":/words/stop_words_en.txt"}) {
        QFile file(QString::fromLatin1(path));
        // A list that cannot be opened is skipped, so counting goes on with fewer stop words.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.startsWith('#'))
                continue;
            for (const QString &w : QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                words.insert(w.trimmed());
        }
    }
    return words;
}

const QSet<QString> &stopWords()
{
    // Initialising a local static is thread-safe, so the parallel counts may all arrive here
    // first; one reads the files and the others wait.
    static const QSet<QString> words = readStopWords();
    return words;
}

// A word is kept when it has two characters or more (a surrogate pair is one).
bool longEnough(QStringView word)
{
    return word.size() > 2 || (word.size() == 2 && !word.front().isHighSurrogate());
}

void countInto(QHash<QString, int> &counts, WordBreaker &breaker, const QString &text)
{
    breaker.forEachWord(WordCounts::plainText(text), [&counts](QStringView word) {
        if (!longEnough(word))
            return;
        // Lower-cased before the lookup, so "The" and "the" share one count and meet the same stop
        // word. The lists must therefore be in lower case to match.
        QString w = word.toString().toLower();
        if (!WordCounts::isStopWord(w))
            ++counts[w];
    });
}

} // namespace

QString WordCounts::plainText(const QString &markdown)
{
    // Picture references and link targets name files and places, not what was written.
    static const QRegularExpression addresses(QStringLiteral(
        "!\\[[^\\]\\n]*\\]\\([^)\\n]*\\)"            // ![alt](assets:///image/x.png)
        "|\\]\\([^)\\n]*\\)"                         // [text](https://…): the text stays
        "|\\b[a-zA-Z][a-zA-Z0-9+.-]*://[^\\s)>\\]]*" // bare addresses
        ));
    // Every alternative of the pattern contains "://" or "](", so a text with neither can skip the
    // regular expression.
    if (!markdown.contains(QLatin1String("://")) && !markdown.contains(QLatin1String("](")))
        return markdown;
    QString out = markdown;
    // A space, not nothing, keeps the neighbours apart: "a![x](y)b" becomes "a b", not the word
    // "ab".
    out.replace(addresses, QStringLiteral(" "));
    return out;
}

bool WordCounts::isStopWord(const QString &word) { return stopWords().contains(word); }

QHash<QString, int> WordCounts::count(const QStringList &texts)
{
    QHash<QString, int> counts;
    // One breaker per call, so each thread of mostUsed() has its own.
    WordBreaker breaker;
    for (const QString &text : texts)
        countInto(counts, breaker, text);
    return counts;
}

QList<WordCount> WordCounts::top(const QHash<QString, int> &counts, int top)
{
    QList<WordCount> all;
    all.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        all.append({it.key(), it.value()});
    const auto order = [](const WordCount &a, const WordCount &b) {
        // The words are unique, so this tie-break makes the order complete and the result
        // independent of the hash's order.
        return a.count != b.count ? a.count > b.count : a.word < b.word;
    };
    // A negative `top` gives an empty list, and one above the number of words gives them all.
    const qsizetype n = std::clamp<qsizetype>(top, 0, all.size());
    std::partial_sort(all.begin(), all.begin() + n, all.end(), order);
    all.resize(n);
    return all;
}

QList<WordCount> WordCounts::mostUsed(const QStringList &texts, int top)
{
    // The first part on this thread, the others beside it; ICU's breaking is most of the work.
    const int parts = std::clamp<int>(QThreadPool::globalInstance()->maxThreadCount(), 1, 8);
    // Rounded up so that no text is left over: 100 texts in 8 parts make 13 each, with 9 in the
    // last.
    const qsizetype per = (texts.size() + parts - 1) / std::max(parts, 1);
    if (parts == 1 || texts.size() < 64)
        return WordCounts::top(count(texts), top);
    QList<QFuture<QHash<QString, int>>> others;
    for (int p = 1; p < parts; ++p) {
        const QStringList part = texts.mid(p * per, per);
        if (!part.isEmpty())
            others << QtConcurrent::run([part] { return count(part); });
    }
    QHash<QString, int> counts = count(texts.mid(0, per));
    for (QFuture<QHash<QString, int>> &f : others) {
        // Waits for that part. Each text was counted whole in one part, so adding the counts gives
        // the same sums as a single pass.
        const QHash<QString, int> more = f.result();
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            counts[it.key()] += it.value();
    }
    return WordCounts::top(counts, top);
}
