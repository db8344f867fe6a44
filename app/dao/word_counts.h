#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One word of the word cloud and how often it was written.
struct WordCount {
    QString word;
    int count = 0;
    bool operator==(const WordCount &) const = default;
};

// The most used words of some texts (titles and Markdown bodies): ICU's word breaking (Chinese by
// dictionary), English folded to lower case, single characters and stop words (resources/words)
// dropped, picture and link addresses left out.
namespace WordCounts {

// The text of a Markdown body without picture and link addresses and bare URLs.
QString plainText(const QString &markdown);
bool isStopWord(const QString &word);

// Counts of every kept word of `texts`.
QHash<QString, int> count(const QStringList &texts);
// The `top` most counted, most first; equal counts in the words' order.
QList<WordCount> top(const QHash<QString, int> &counts, int top);
// Both, the texts split over the thread pool's threads.
QList<WordCount> mostUsed(const QStringList &texts, int top);

} // namespace WordCounts

Q_DECLARE_METATYPE(WordCount)
