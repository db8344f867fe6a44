/*
 * Turns the XML body of a PROPFIND answer into a list of resources and reads the date forms that
 * such answers carry. The parser walks the document once with a pull reader: the multistatus root,
 * each response in it, then the href and the propstats of that response, which fill one
 * DavResource. The reader is shared by the helper functions, so each must leave it at the end of
 * the element it was given, or the caller's loop loses its place. The outcome is all or nothing:
 * an XML error anywhere drops the resources already collected.
 */
#include "app_proxy/impl/cloud/multistatus_parser.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

const QString kDav = QStringLiteral("DAV:");

// Compares the namespace URI rather than the prefix, so "D:href", "d:href" and an unprefixed href
// under a default DAV: namespace all match.
bool isDav(const QXmlStreamReader &xml, QLatin1String name)
{
    return xml.namespaceUri() == kDav && xml.name() == name;
}

// Matches the English short names whatever the system locale is. The result is 1 to 12; the 0 for
// an unknown name makes the QDate in utc() invalid, so a bad month ends as an invalid date.
int monthNumber(QStringView name)
{
    static const char *const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    for (int i = 0; i < 12; ++i)
        if (name.compare(QLatin1String(months[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

// Gives an invalid QDateTime when a field is out of range, such as 31 February or hour 24.
QDateTime utc(int year, int month, int day, int h, int m, int s)
{
    const QDate date(year, month, day);
    const QTime time(h, m, s);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

// Properties of one <prop>; only the DAV: ones we asked for are read, the rest skipped.
void readProp(QXmlStreamReader &xml, DavResource &r)
{
    // Every branch has to consume its element to the end tag, by readElementText or
    // skipCurrentElement. Otherwise the next readNextStartElement would step into its children and
    // the loop would stop at the wrong end tag.
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() != kDav) {
            xml.skipCurrentElement();
        } else if (xml.name() == QLatin1String("resourcetype")) {
            // The type is given by child elements: a "collection" child marks a folder, and an
            // empty resourcetype leaves the flag false.
            while (xml.readNextStartElement()) {
                if (isDav(xml, QLatin1String("collection")))
                    r.isCollection = true;
                xml.skipCurrentElement();
            }
        } else if (xml.name() == QLatin1String("getcontentlength")) {
            bool ok = false;
            const qint64 n = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed().toLongLong(&ok);
            // An empty, non-numeric or negative length becomes -1, which means "unknown" and stays
            // distinct from a real length of 0.
            r.contentLength = ok && n >= 0 ? n : -1;
        } else if (xml.name() == QLatin1String("getcontenttype")) {
            r.contentType = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        } else if (xml.name() == QLatin1String("getetag")) {
            r.etag = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        } else if (xml.name() == QLatin1String("displayname")) {
            r.displayName = xml.readElementText(QXmlStreamReader::SkipChildElements);
        } else if (xml.name() == QLatin1String("getlastmodified")) {
            r.lastModified = parseHttpDate(xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed());
        } else if (xml.name() == QLatin1String("creationdate")) {
            r.created = QDateTime::fromString(xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed(),
                                              Qt::ISODate);
        } else {
            xml.skipCurrentElement();
        }
    }
}

// "HTTP/1.1 200 OK" -> 200; 0 when unreadable.
int statusCode(const QString &line)
{
    const QStringList parts = line.simplified().split(QLatin1Char(' '));
    return parts.size() >= 2 ? parts.at(1).toInt() : 0;
}

// A <propstat>: its properties count only when its own status is 200 (servers mix 200 and 404).
void readPropstat(QXmlStreamReader &xml, DavResource &r)
{
    // Works on a copy because the status may come after the prop, when the properties have already
    // been read. The copy starts from r, so the values of an earlier accepted propstat survive a
    // second one.
    DavResource found = r;
    int status = 0;
    while (xml.readNextStartElement()) {
        if (isDav(xml, QLatin1String("prop")))
            readProp(xml, found);
        else if (isDav(xml, QLatin1String("status")))
            status = statusCode(xml.readElementText(QXmlStreamReader::SkipChildElements));
        else
            xml.skipCurrentElement();
    }
    if (status == 200)
        r = found;
}

QString hrefPath(const QString &href)
{
    // Decoding gives paths that compare equal however the server escaped them: "/dav/a%20b.zip"
    // becomes "/dav/a b.zip".
    const QUrl url = QUrl::fromEncoded(href.trimmed().toUtf8(), QUrl::TolerantMode);
    return url.path(QUrl::FullyDecoded);
}

} // namespace

MultiStatus parseMultiStatus(const QByteArray &body)
{
    MultiStatus out;
    QXmlStreamReader xml(body);
    // The root decides whether this is a listing at all. An HTML login page that is well-formed up
    // to its root gets the "not a WebDAV list" message, and a body that fails before a root
    // element gets the XML error.
    if (!xml.readNextStartElement() || !isDav(xml, QLatin1String("multistatus"))) {
        out.error = xml.hasError()
            ? QCoreApplication::translate("MultiStatusParser", "服务器的列表不是有效的 XML: %1").arg(xml.errorString())
            : QCoreApplication::translate("MultiStatusParser", "服务器的回答不是 WebDAV 列表");
        return out;
    }
    while (xml.readNextStartElement()) {
        if (!isDav(xml, QLatin1String("response"))) {
            xml.skipCurrentElement();
            continue;
        }
        DavResource r;
        bool hasHref = false;
        while (xml.readNextStartElement()) {
            if (isDav(xml, QLatin1String("href"))) {
                r.path = hrefPath(xml.readElementText(QXmlStreamReader::SkipChildElements));
                hasHref = !r.path.isEmpty();
            } else if (isDav(xml, QLatin1String("propstat"))) {
                readPropstat(xml, r);
            } else {
                xml.skipCurrentElement();
            }
        }
        // A response without a usable href cannot be addressed and is left out without failing the
        // whole listing. One that was cut off by an XML error may be appended here, but the error
        // check below clears the list.
        if (hasHref)
            out.resources.append(r);
    }
    // Read to the end: a body cut short after a complete <response> must still fail.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    if (xml.hasError() && xml.error() != QXmlStreamReader::NoError) {
        out.resources.clear();
        out.error
            = QCoreApplication::translate("MultiStatusParser", "服务器的列表不完整或有误: %1").arg(xml.errorString());
        return out;
    }
    out.ok = true;
    return out;
}

// Tries the strict patterns first, then Qt's own RFC 2822 and ISO parsers; text that none of them
// reads gives an invalid date.
QDateTime parseHttpDate(const QString &text)
{
    static const QRegularExpression rfc1123(
        QStringLiteral(R"(^(?:\w+,\s*)?(\d{1,2})[ -](\w{3})[ -](\d{2,4})\s+(\d{1,2}):(\d{2}):(\d{2})\s*(?:GMT|UTC|Z|\+0000)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression asctime(
        QStringLiteral(R"(^\w{3}\s+(\w{3})\s+(\d{1,2})\s+(\d{1,2}):(\d{2}):(\d{2})\s+(\d{4})$)"));
    const QString t = text.trimmed();
    if (const auto m = rfc1123.match(t); m.hasMatch()) {
        int year = m.captured(3).toInt();
        // Two-digit years are split at 70: "24" becomes 2024 and "94" becomes 1994.
        if (m.captured(3).size() == 2)
            year += year < 70 ? 2000 : 1900;
        return utc(year, monthNumber(m.capturedView(2)), m.captured(1).toInt(), m.captured(4).toInt(),
                   m.captured(5).toInt(), m.captured(6).toInt());
    }
    if (const auto m = asctime.match(t); m.hasMatch())
        return utc(m.captured(6).toInt(), monthNumber(m.capturedView(1)), m.captured(2).toInt(),
                   m.captured(3).toInt(), m.captured(4).toInt(), m.captured(5).toInt());
    QDateTime other = QDateTime::fromString(t, Qt::RFC2822Date);
    if (!other.isValid())
        other = QDateTime::fromString(t, Qt::ISODate);
    return other;
}
