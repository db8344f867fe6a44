/*
 * Walks the links from left to right, copying the text between them and putting the callback's
 * answer in place of each address. Text without the address prefix is returned at once.
 */
#include "exchange/export/picture_links.h"

#include <QRegularExpression>

QString PictureLinks::rewrite(const QString &markdown,
                              const std::function<std::optional<QString>(const QString &name)> &target)
{
    if (!markdown.contains(QLatin1String("assets:///image/")))
        return markdown;
    // The same forms the sync reads (sync_revision.cpp); names never hold a slash.
    static const QRegularExpression link(
        QStringLiteral("<assets:///image/([^>\\n/\\\\]+)>|assets:///image/([^)\\s\"'<>/\\\\]+)"));
    QString out;
    out.reserve(markdown.size());
    // Start of the text not yet copied. A skipped link leaves it alone, so that link goes out
    // unchanged with the next piece.
    qsizetype done = 0;
    for (auto it = link.globalMatch(markdown); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Group 1 is the bracketed form, whose match includes its angle brackets, so they are
        // replaced too.
        QString name = m.capturedLength(1) > 0 ? m.captured(1) : m.captured(2);
        name.replace(QLatin1String("%3C"), QLatin1String("<")).replace(QLatin1String("%3E"), QLatin1String(">"));
        // Names with a leading dot, ".." among them, never reach the callback and so never become
        // a path.
        const std::optional<QString> to = name.startsWith(QLatin1Char('.')) ? std::nullopt : target(name);
        if (!to)
            continue;
        out += QStringView(markdown).mid(done, m.capturedStart() - done);
        static const QRegularExpression needsBrackets(QStringLiteral("[\\s()<>]"));
        const bool needsAngles = to->contains(needsBrackets);
        if (needsAngles) {
            QString escaped = *to;
            escaped.replace(QLatin1String("<"), QLatin1String("%3C")).replace(QLatin1String(">"), QLatin1String("%3E"));
            out += QLatin1Char('<') + escaped + QLatin1Char('>');
        } else {
            out += *to;
        }
        done = m.capturedEnd();
    }
    out += QStringView(markdown).mid(done);
    return out;
}
