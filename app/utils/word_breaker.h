#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>

// Words of a text by ICU's word break rules: Chinese and Japanese through ICU's dictionary,
// other scripts at spaces and punctuation. Only words of letters, kana or ideographs are given;
// numbers, spaces and punctuation are not. One breaker per thread: it is not shared.
class WordBreaker {
public:
    // Throws AppError when ICU cannot make a breaker (its data missing).
    WordBreaker();
    ~WordBreaker();
    WordBreaker(const WordBreaker &) = delete;
    WordBreaker &operator=(const WordBreaker &) = delete;

    // Calls `word` for each word of `text`, in order; the view points into `text`.
    void forEachWord(QStringView text, const std::function<void(QStringView)> &word);
    QStringList words(QStringView text);

private:
    struct Iterator; // ICU's, kept out of this header
    std::unique_ptr<Iterator> m_iterator;
};
