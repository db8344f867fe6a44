/*
 * Finds the first image link in a note's Markdown body and turns its target into a picture
 * location. location() builds on extractImage() and passes on its empty result when there is no
 * usable link.
 */
#include "widget/common/note_list/note_picture.h"

#include "utils/log.h"

#include <QRegularExpression>

namespace NotePicture {

QString extractImage(const QString &content)
{
    // Most bodies hold no image link; skip the expression for them.
    if (!content.contains(QLatin1String("![")))
        return {};
    // The greedy ".+" runs to the last ")" on the line, so "![a](b.png) (c)" matches whole; the
    // search for the first ")" below cuts it back to "b.png".
    static const QRegularExpression kImageLink(QStringLiteral("!\\[[^\\n\\[\\]]*\\]\\(.+\\)"));
    const QRegularExpressionMatch match = kImageLink.match(content);
    if (!match.hasMatch())
        return {};
    const QString link = match.captured(0);
    const qsizetype open = link.indexOf(QLatin1Char('('));
    if (open < 0)
        return {};
    // "<…>" holds a target with spaces or brackets whole.
    if (link.mid(open + 1, 1) == QLatin1String("<")) {
        const qsizetype close = link.indexOf(QLatin1Char('>'), open + 2);
        if (close < 0)
            return {};
        QString target = link.mid(open + 2, close - open - 2);
        // Only these two escapes are undone; other percent sequences stay as written.
        return target.replace(QStringLiteral("%3C"), QStringLiteral("<")).replace(QStringLiteral("%3E"), QStringLiteral(">"));
    }
    const qsizetype close = link.indexOf(QLatin1Char(')'));
    if (close < open)
        return {};
    return link.mid(open + 1, close - open - 1);
}

QString location(const QString &content, const QString &assetsDir)
{
    QString found = extractImage(content);
    static const QString kScheme = QStringLiteral("assets:///");
    const qsizetype at = found.indexOf(kScheme);
    if (at >= 0) {
        found.replace(at, kScheme.size(), assetsDir);
        qCDebug(lcUi).noquote() << QStringLiteral("content = ") + found;
    }
    return found;
}

} // namespace NotePicture
