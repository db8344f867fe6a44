/*
 * Derives titles, finds and replaces picture links, joins place names and parses times for
 * imported entries. pictureLinks and rewritePictureLinks share one pattern and the same removal of
 * angle brackets, so a target reported by the first can serve as a key for the second. Nothing is
 * kept between calls except regular expressions that are built once.
 */
#include "exchange/import/entry_text.h"

#include <QRegularExpression>

namespace EntryText {

namespace {

// ![alt](target "title") with the target bare or in <>; group 2 is the target as written.
const QRegularExpression &pictureLink()
{
    // A bare target ends at white space or ")", so a path with a space matches only in its <my
    // pic.jpg> form.
    static const QRegularExpression re(QStringLiteral(R"(!\[([^\]\n]*)\]\(\s*(<[^>\n]*>|[^)\s]+)((?:\s+"[^"\n]*")?\s*)\))"));
    return re;
}

// "<a b.png>" becomes "a b.png"; a target lacking either bracket is returned as it is.
QString bare(const QString &target)
{
    return target.startsWith(u'<') && target.endsWith(u'>') ? target.mid(1, target.size() - 2) : target;
}

} // namespace

void takeTitle(QString &title, QString &body)
{
    if (!title.trimmed().isEmpty()) {
        title = title.trimmed();
        return;
    }
    title.clear();
    qsizetype start = 0;
    while (start < body.size()) {
        qsizetype end = body.indexOf(u'\n', start);
        if (end < 0)
            end = body.size();
        const QString line = body.mid(start, end - start).trimmed();
        if (line.isEmpty()) {
            start = end + 1;
            continue;
        }
        // The line is already trimmed, and closing hashes are dropped too: "## Trip ##" gives
        // "Trip". "#Trip" has no space after the hash and counts as a plain line.
        static const QRegularExpression heading(QStringLiteral("^#{1,6}\\s+(.*?)\\s*#*$"));
        if (const auto m = heading.match(line); m.hasMatch()) {
            title = m.captured(1).trimmed();
            // Blank lines around the heading go with it: "\n# Trip\n\nDay one" leaves the body
            // "Day one". Only line breaks are skipped, so the next line keeps its indentation.
            qsizetype rest = end < body.size() ? end + 1 : end;
            while (rest < body.size() && (body.at(rest) == u'\n' || body.at(rest) == u'\r'))
                ++rest;
            body = body.mid(rest);
        } else {
            title = line.left(kTitleMax);
        }
        return;
    }
}

QStringList pictureLinks(const QString &body)
{
    QStringList out;
    auto it = pictureLink().globalMatch(body);
    while (it.hasNext()) {
        const QString target = bare(it.next().captured(2));
        if (!out.contains(target))
            out << target;
    }
    return out;
}

QString rewritePictureLinks(const QString &body, const QHash<QString, QString> &targets)
{
    if (targets.isEmpty())
        return body;
    QString out;
    out.reserve(body.size());
    qsizetype last = 0;
    auto it = pictureLink().globalMatch(body);
    while (it.hasNext()) {
        const auto m = it.next();
        const auto found = targets.constFind(bare(m.captured(2)));
        // `last` stays put for an unknown target, so that link is copied unchanged with the next
        // piece.
        if (found == targets.cend())
            continue;
        // Only group 2 is replaced, which keeps the alt text and the quoted title. The group
        // includes any angle brackets and they are not put back, so a value containing a space
        // must bring its own.
        out += QStringView(body).mid(last, m.capturedStart(2) - last);
        out += *found;
        last = m.capturedEnd(2);
    }
    out += QStringView(body).mid(last);
    return out;
}

QString joinPlace(const QStringList &parts)
{
    QStringList kept;
    for (const QString &p : parts) {
        const QString t = p.trimmed();
        // Parts are compared exactly after trimming: "Berlin", "Berlin ", "Germany" give "Berlin,
        // Germany".
        if (!t.isEmpty() && !kept.contains(t))
            kept << t;
    }
    return kept.join(QStringLiteral(", "));
}

} // namespace EntryText

#include <QDateTime>
#include <QTimeZone>

namespace EntryText {

std::optional<qint64> parseTime(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QDateTime at;
    static const QRegularExpression withZone(QStringLiteral("(Z|[+-]\\d{2}:?\\d{2})$"));
    // The length test keeps a ten-character date such as "01-03-2024" from passing its "-2024" off
    // as an offset; it then fails as an ISO date and gives nothing.
    if (text.size() > 10 && withZone.match(text).hasMatch()) {
        QString iso = text;
        iso.replace(u' ', u'T');
        at = QDateTime::fromString(iso, Qt::ISODateWithMs);
    } else if (text.size() == 10) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid())
            at = QDateTime(d, QTime(0, 0));
    } else {
        QString local = text;
        local.replace(u' ', u'T');
        const QDateTime parsed = QDateTime::fromString(local, Qt::ISODateWithMs);
        if (parsed.isValid())
            at = QDateTime(parsed.date(), parsed.time()); // the machine's zone
    }
    if (!at.isValid() || at.date().year() < 1900 || at.date().year() > 9999)
        return std::nullopt;
    return at.toMSecsSinceEpoch();
}

} // namespace EntryText
