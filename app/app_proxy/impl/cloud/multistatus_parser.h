#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// One <response> of a WebDAV 207 answer, with only the properties of propstats whose status is 200.
struct DavResource {
    QString path;          // percent-decoded path of the href (an absolute-URL href gives its path)
    bool isCollection = false;
    qint64 contentLength = -1;
    QString contentType;
    QString etag;
    QString displayName;
    QDateTime lastModified; // invalid when the server gave none (or none we could read)
    QDateTime created;
};

struct MultiStatus {
    bool ok = false;
    QString error; // why the body was refused, when !ok
    QList<DavResource> resources;
};

// Reads a PROPFIND answer body. Pure and without I/O so it can be fed anything: a body that is not
// a DAV: multistatus document (HTML, truncated XML, garbage) is refused, never read as empty.
MultiStatus parseMultiStatus(const QByteArray &body);

// "Tue, 05 Mar 2024 21:07:00 GMT" (RFC 1123, also the obsolete RFC 850 and asctime forms) in UTC.
QDateTime parseHttpDate(const QString &text);
