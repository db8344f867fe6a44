#include "utils/word_breaker.h"

#include "utils/app_error.h"

#include <QCoreApplication>
#include <unicode/brkiter.h>
#include <unicode/ubrk.h>
#include <unicode/unistr.h>

namespace {

// Made once (it reads the rules and the dictionary); each breaker is a clone of it.
const icu::BreakIterator *prototype()
{
    static const std::unique_ptr<icu::BreakIterator> made = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createWordInstance(icu::Locale("zh"), status));
        if (U_FAILURE(status))
            it.reset();
        return it;
    }();
    return made.get();
}

} // namespace

struct WordBreaker::Iterator {
    std::unique_ptr<icu::BreakIterator> icu;
};

WordBreaker::WordBreaker() : m_iterator(std::make_unique<Iterator>())
{
    if (const icu::BreakIterator *p = prototype())
        m_iterator->icu.reset(p->clone());
    if (!m_iterator->icu)
        throw AppError(QCoreApplication::translate("WordBreaker", "无法分词: 缺少 ICU 数据"));
}

WordBreaker::~WordBreaker() = default;

void WordBreaker::forEachWord(QStringView text, const std::function<void(QStringView)> &word)
{
    if (text.isEmpty())
        return;
    // Read-only alias of the text: nothing is copied. The iterator keeps it only for this call.
    const icu::UnicodeString alias(false, text.utf16(), int32_t(text.size()));
    icu::BreakIterator &it = *m_iterator->icu;
    it.setText(alias);
    int32_t start = it.first();
    for (int32_t end = it.next(); end != icu::BreakIterator::DONE; start = end, end = it.next()) {
        // Letters (200–299), kana (300–399) and ideographs (400–499); below are spaces,
        // punctuation (0–99) and numbers (100–199).
        if (it.getRuleStatus() >= UBRK_WORD_LETTER)
            word(text.mid(start, end - start));
    }
}

QStringList WordBreaker::words(QStringView text)
{
    QStringList out;
    forEachWord(text, [&out](QStringView w) { out << w.toString(); });
    return out;
}
