#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFuture>
#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QUrlQuery>
#include <nlohmann/json.hpp>
#include <utility>

// The answer of one request to the service.
struct NetWorkResp {
    int code = 0;      // the body's "status" when it is a JSON object (see AppNetwork)
    int stateCode = 0; // the HTTP status of a GET; 200 for a POST
    QString msg;       // the HTTP reason phrase
    nlohmann::ordered_json data; // the decoded JSON body, or the body as a JSON string

    // "NetWorkResp{code: …, stateCode: …, msg: …, data: …}"
    QString toString() const;
    // The body as log text, passwords masked.
    QString dataText() const;
    // The body's "data" member, or null when the body is no object or has none.
    nlohmann::ordered_json payload() const;
};

// Headers a call adds to "sign" and "version" (the session token of the signed-in user).
using ServiceHeaders = QList<std::pair<QByteArray, QByteArray>>;

// A call to the online service: each call has its own network manager that goes away with the
// reply. Every request carries the headers "sign" and "version" and a transfer time-out; the
// result fails with AppError on a connection failure, a time-out, an HTTP status outside 2xx, a
// JSON body that does not parse, or a JSON object whose "status" is missing or not an integer.
class AppNetwork {
    Q_DECLARE_TR_FUNCTIONS(AppNetwork)

public:
    static constexpr const char *kVersion = "962";

    static QFuture<NetWorkResp> get(const QString &url, const QUrlQuery &query = {}, const ServiceHeaders &extra = {});
    static QFuture<NetWorkResp> post(const QString &url, const nlohmann::ordered_json &body);
};
