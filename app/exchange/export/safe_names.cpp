/*
 * Makes file names in two steps: clean() turns any text into an acceptable part of a name, and
 * take() adds a counter until the whole name is new to this object. take() does not clean, so
 * callers do that first.
 */
#include "exchange/export/safe_names.h"

#include <QRegularExpression>

QString SafeNames::clean(const QString &text, int maxChars)
{
    QString name = text.normalized(QString::NormalizationForm_C);
    for (QChar &c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || QStringView(u"<>:\"/\\|?*").contains(c))
            c = QLatin1Char('_');
    }
    name = name.simplified();
    const auto trim = [&name] {
        while (!name.isEmpty() && (name.front() == QLatin1Char('.') || name.front() == QLatin1Char(' ')))
            name.remove(0, 1);
        while (!name.isEmpty() && (name.back() == QLatin1Char('.') || name.back() == QLatin1Char(' ')))
            name.chop(1);
    };
    trim();
    // Cut by characters, never inside a surrogate pair, then to a byte budget that leaves room for
    // the date, a counter and the ending within the common 255-byte limit.
    const auto cut = [&name](qsizetype at) {
        // A cut before the low half steps back one more, dropping both halves of the character.
        if (at > 0 && at < name.size() && name.at(at).isLowSurrogate())
            --at;
        name.truncate(at);
    };
    if (name.size() > maxChars)
        cut(maxChars);
    // Sixty Chinese characters of three bytes each are 180 bytes, so ten are cut to reach 150.
    while (name.toUtf8().size() > 150)
        cut(name.size() - 1);
    // The cut may have exposed a blank or dot at the end.
    trim();
    static const QRegularExpression device(QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (device.match(name).hasMatch())
        name.prepend(QLatin1Char('_'));
    return name;
}

QString SafeNames::take(const QString &stem, const QString &suffix)
{
    QString name = stem + suffix;
    for (int n = 2; m_taken.contains(name.toCaseFolded()); ++n)
        name = stem + QLatin1Char('-') + QString::number(n) + suffix;
    m_taken.insert(name.toCaseFolded());
    return name;
}
