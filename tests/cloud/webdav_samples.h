/*
 * Holds the XML bodies that the multistatus and error tests parse, as raw string constants. Some
 * are valid listings that differ in prefix, namespace style and property order, others are broken
 * in one particular way, and the last is an error body. The expected results in the tests depend
 * on the exact paths, sizes and dates here, so a change on one side needs the same change on the
 * other.
 */
#pragma once

// PROPFIND answers as real servers write them (kept out of the test source: moc cannot read
// multi-line raw strings).

inline const char *const kApacheListing = R"(<?xml version="1.0" encoding="utf-8"?>
<D:multistatus xmlns:D="DAV:" xmlns:ns0="DAV:">
<D:response xmlns:lp1="DAV:"><D:href>/digest/dayLume/</D:href><D:propstat><D:prop>
<lp1:resourcetype><D:collection/></lp1:resourcetype><lp1:getlastmodified>Tue, 05 Mar 2024 21:07:00 GMT</lp1:getlastmodified>
</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
<D:response xmlns:lp1="DAV:"><D:href>/digest/dayLume/2024-03-05-21-07-backup.zip</D:href><D:propstat><D:prop>
<lp1:resourcetype/><lp1:getcontentlength>1234</lp1:getcontentlength>
<lp1:getlastmodified>Tue, 05 Mar 2024 21:07:59 GMT</lp1:getlastmodified><lp1:creationdate>2024-03-05T21:07:58Z</lp1:creationdate>
</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>
<D:propstat><D:prop><ns0:displayname/></D:prop><D:status>HTTP/1.1 404 Not Found</D:status></D:propstat></D:response>
</D:multistatus>)";
// The resourcetype is an empty start and end tag pair, which marks a plain file just as a
// self-closed element does.
inline const char *const kNginxListing = R"(<?xml version="1.0" encoding="utf-8" ?><x:multistatus xmlns:x="DAV:"><x:response><x:href>/dav/dayLume/%E6%97%A5%E8%AE%B0%201.zip</x:href><x:propstat><x:prop><x:displayname>日记 1.zip</x:displayname><x:getcontentlength>7</x:getcontentlength><x:getlastmodified>Wed, 06 Mar 2024 01:02:03 GMT</x:getlastmodified><x:resourcetype></x:resourcetype></x:prop><x:status>HTTP/1.1 200 OK</x:status></x:propstat></x:response></x:multistatus>)";
// The failed propstat stands before the good one, so a reader that applies properties before it
// has seen their status would take the wrong length.
inline const char *const kAbsoluteHref = R"(<multistatus xmlns="DAV:"><response><href>https://dav.example.org/dav/a%20b/</href>
<propstat><prop><getcontentlength>999</getcontentlength></prop><status>HTTP/1.1 404 Not Found</status></propstat>
<propstat><prop><resourcetype><collection/></resourcetype></prop><status>HTTP/1.1 200 OK</status></propstat>
</response></multistatus>)";
// One d:response is nested inside a foreign element and must not count as an entry. The last
// response has no href, so it gives no resource either.
inline const char *const kUnknownProps = R"(<d:multistatus xmlns:d="DAV:" xmlns:o="urn:other"><o:extra><d:response/></o:extra><d:response><d:href>/f.zip</d:href>
<d:propstat><d:prop><o:getcontentlength>5</o:getcontentlength><d:getlastmodified>yesterday</d:getlastmodified>
<d:resourcetype><o:collection/></d:resourcetype></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>
<d:response><d:status>HTTP/1.1 404 Not Found</d:status></d:response></d:multistatus>)";
inline const char *const kEmptyMultiStatus = R"(<?xml version="1.0"?><D:multistatus xmlns:D="DAV:"/>)";
inline const char *const kCreationDate = R"(<D:multistatus xmlns:D="DAV:"><D:response><D:href>/x</D:href><D:propstat><D:prop>
<D:creationdate>2024-03-05T21:07:58Z</D:creationdate></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>)";
// Breaks off inside the start tag of the second href.
inline const char *const kTruncated = R"(<D:multistatus xmlns:D="DAV:"><D:response><D:href>/a</D:href></D:response><D:response><D:hr)";
// The response is closed; what is missing is the end tag of the root.
inline const char *const kUnclosedRoot = R"(<D:multistatus xmlns:D="DAV:"><D:response><D:href>/a</D:href></D:response>)";
// The end tag names href while response is the open element.
inline const char *const kMismatchedTags = R"(<D:multistatus xmlns:D="DAV:"><D:response></D:href></D:multistatus>)";
// A complete, valid document followed by a second root element.
inline const char *const kTrailingGarbage = R"(<D:multistatus xmlns:D="DAV:"/><html>)";
// The readable text sits in the server's own namespace, beside an exception class name that is not
// meant for the user.
inline const char *const kSabreError = R"(<?xml version="1.0"?><d:error xmlns:d="DAV:" xmlns:s="http://sabredav.org/ns">
<s:exception>Sabre\DAV\Exception\InsufficientStorage</s:exception><s:message>Quota exceeded</s:message></d:error>)";
