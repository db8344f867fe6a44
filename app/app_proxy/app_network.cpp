/*
 * Sends GET and POST requests and delivers each answer as a NetWorkResp through a QFuture.
 * request() sets the common headers and timeout, and run() sends and, on completion, passes the
 * reply through decode() and then through the verb's own last step. An exception in either becomes
 * the future's exception. Completion arrives through the event loop of the calling thread, so that
 * thread has to run one.
 */
#include "app_proxy/app_network.h"

#include "config/app_config.h"
#include "utils/app_error.h"
#include "utils/log.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QUrl>
#include <memory>

namespace {
using Json = nlohmann::ordered_json;

// Log lines never carry a password, not even a scrambled one, nor a session token.
Json redacted(Json j)
{
    // Works on its own copy, so the caller's data keeps the real values. A matching key has its
    // whole value replaced, even an object or array.
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            it.value() = it.key() == "password" || it.key() == "token" ? Json("***") : redacted(it.value());
    } else if (j.is_array()) {
        for (auto &e : j)
            e = redacted(e);
    }
    return j;
}

QString jsonText(const Json &raw)
{
    const Json j = redacted(raw);
    // A string is shown without JSON quotes. The replace handler matters because dump() throws on
    // invalid UTF-8 by default.
    return j.is_string() ? QString::fromStdString(j.get<std::string>())
                         : QString::fromStdString(j.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// The parts of a reply both verbs share; throws AppError for what the service never answers well.
NetWorkResp decode(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    // Status 0 means no HTTP answer came at all. Qt reports a 404 as an error too, but that one
    // has a status and falls to the range check below.
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        // Qt aborts a reply whose transfer timeout has run out, which shows as a cancelled
        // operation.
        if (reply->error() == QNetworkReply::OperationCanceledError)
            throw AppError(AppNetwork::tr("请求超时"));
        throw AppError(AppNetwork::tr("网络请求失败: %1").arg(reply->errorString()));
    }
    if (status < 200 || status > 299)
        throw AppError(AppNetwork::tr("服务返回 %1 %2").arg(status).arg(reason));
    const QByteArray body = reply->readAll();
    NetWorkResp r;
    r.stateCode = status;
    r.msg = reason;
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString().toLower();
    if (type.contains(QLatin1String("json"))) {
        // Parsing without exceptions marks bad input as discarded; an empty body counts as bad
        // input too.
        r.data = Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
        if (r.data.is_discarded())
            throw AppError(AppNetwork::tr("服务的回答不是有效的 JSON"));
    } else {
        // Any other body is kept as one JSON string, for which payload() gives null.
        r.data = Json(body.toStdString());
    }
    return r;
}

// A JSON object's "status" becomes the code.
void takeStatus(NetWorkResp &r)
{
    // Other 2xx answers and non-object bodies leave `code` as it was.
    if (r.stateCode != 200 || !r.data.is_object())
        return;
    const auto it = r.data.find("status");
    if (it == r.data.end() || !it->is_number_integer())
        throw AppError(AppNetwork::tr("服务的回答缺少整数 \"status\""));
    r.code = it->get<int>();
}

QNetworkRequest request(const QUrl &url, const ServiceHeaders &extra = {})
{
    const AppConfig &config = AppConfig::instance();
    QNetworkRequest req(url);
    req.setRawHeader("sign", config.sign.toUtf8());
    req.setRawHeader("version", AppNetwork::kVersion);
    // Set after the common headers, so an extra header of the same name replaces the common one.
    for (const auto &[name, value] : extra)
        req.setRawHeader(name, value);
    req.setTransferTimeout(config.requestTimeoutMs);
    return req;
}

template<typename Send, typename Finish>
QFuture<NetWorkResp> run(Send send, Finish finish)
{
    // QPromise can only be moved, while the connected lambda must be copyable, hence the shared
    // pointer.
    auto promise = std::make_shared<QPromise<NetWorkResp>>();
    promise->start();
    auto *manager = new QNetworkAccessManager; // owned by the reply's completion below
    QNetworkReply *reply = send(*manager);
    QObject::connect(reply, &QNetworkReply::finished, manager, [promise, reply, manager, finish] {
        try {
            NetWorkResp r = decode(reply);
            finish(r);
            promise->addResult(r);
        } catch (...) {
            // Qt does not support exceptions leaving a slot, so they travel through the future.
            promise->setException(std::current_exception());
        }
        promise->finish();
        // The reply is still emitting its signal, so both objects are deleted later from the event
        // loop.
        reply->deleteLater();
        manager->deleteLater();
    });
    return promise->future();
}
} // namespace

QString NetWorkResp::toString() const
{
    return QStringLiteral("NetWorkResp{code: %1, stateCode: %2, msg: %3, data: %4}")
        .arg(code)
        .arg(stateCode)
        .arg(msg, jsonText(data));
}

// Redacted like the log text; code that needs the real values has to use `data` or payload().
QString NetWorkResp::dataText() const { return jsonText(data); }

// Null stands for a non-object body, a missing "data" and a "data" that is null alike.
nlohmann::ordered_json NetWorkResp::payload() const
{
    if (!data.is_object())
        return nullptr;
    const auto it = data.find("data");
    return it == data.end() ? Json(nullptr) : *it;
}

QFuture<NetWorkResp> AppNetwork::get(const QString &url, const QUrlQuery &query, const ServiceHeaders &extra)
{
    // An empty `query` leaves a query already in `url` alone; a non-empty one replaces it.
    QUrl full(url);
    if (!query.isEmpty())
        full.setQuery(query);
    return run([full, extra](QNetworkAccessManager &m) { return m.get(request(full, extra)); },
               [](NetWorkResp &r) {
                   // Logged before takeStatus(), so an answer it rejects can still be read in the
                   // log.
                   qCDebug(lcNetwork).noquote() << "data = " + jsonText(r.data);
                   takeStatus(r);
               });
}

QFuture<NetWorkResp> AppNetwork::post(const QString &url, const nlohmann::ordered_json &body)
{
    QNetworkRequest req = request(QUrl(url));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QByteArray bytes = QByteArray::fromStdString(body.dump(-1, ' ', false, Json::error_handler_t::replace));
    return run([req, bytes](QNetworkAccessManager &m) { return m.post(req, bytes); },
               [](NetWorkResp &r) {
                   // The POST answer reports the HTTP status as its code and 200 as its state.
                   r.code = r.stateCode;
                   // Saved before stateCode is overwritten. HTTP 201 ends as code 201 and state
                   // 200; HTTP 200 with {"status": 5} ends as code 5.
                   const int http = r.stateCode;
                   r.stateCode = 200;
                   if (http == 200 && r.data.is_object()) {
                       const auto it = r.data.find("status");
                       if (it == r.data.end() || !it->is_number_integer())
                           throw AppError(tr("服务的回答缺少整数 \"status\""));
                       r.code = it->get<int>();
                   }
               });
}
