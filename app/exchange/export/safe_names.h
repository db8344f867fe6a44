#pragma once

#include <QSet>
#include <QString>

// File names that Windows, macOS and Linux all accept, each given out once (ignoring case, as
// the first two compare names).
class SafeNames
{
public:
    // `text` as part of a file name: control characters and <>:"/\|?* become "_", blanks are
    // folded to one, leading and trailing dots and blanks go, at most `maxChars` characters (and
    // 150 bytes of UTF-8) remain, and a Windows device name (CON, NUL, COM1, …) gets a "_".
    // "" when nothing is left.
    static QString clean(const QString &text, int maxChars);

    // `stem + suffix`, or `stem-2 + suffix`, `stem-3 + suffix`… when that was given out before.
    QString take(const QString &stem, const QString &suffix);

private:
    QSet<QString> m_taken; // case-folded
};
