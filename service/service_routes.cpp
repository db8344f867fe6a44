/*
 * Turns HTTP requests into calls on the store and on WeChat's OAuth exchange, and mostly answers
 * with a JSON object holding "status" and "data". Signing in spans two routes: the browser's visit
 * to /wechat/login/<id> records a finished sign-in under that id, and /wechat/check/<id> then
 * trades the record for the user and a session token. That token is what the cloud configuration
 * route asks for later. Handlers that return a response are logged in one place after they ran;
 * those that write through a responder log for themselves.
 */
#include "service_routes.h"

#include "service_config.h"
#include "network/session_header.h"
#include "service_store.h"
#include "utils/encrypt_util.h"
#include "wechat_oauth.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>
#include <memory>

namespace {
using Method = QHttpServerRequest::Method;
using Status = QHttpServerResponder::StatusCode;

// Lengths are QString sizes, so UTF-16 code units and not bytes: 200 pass, 201 are refused.
constexpr qsizetype kMaxField = 200;
// Tied to kFeedbackBodyCap: fully escaped at six bytes a unit, a description takes 120000 bytes
// and title and sender 2400 more, which leaves 8672 of the 131072 for keys and punctuation. Raise
// both together.
constexpr qsizetype kMaxDescription = 20000;
// Room for the longest feedback the form allows, even with every character escaped as \uXXXX.
constexpr qint64 kFeedbackBodyCap = 128 * 1024;

// Serves the log line only; a HEAD request, for example, is logged as OTHER.
QString methodName(Method m)
{
    switch (m) {
    case Method::Get: return QStringLiteral("GET");
    case Method::Post: return QStringLiteral("POST");
    case Method::Put: return QStringLiteral("PUT");
    case Method::Delete: return QStringLiteral("DELETE");
    default: return QStringLiteral("OTHER");
    }
}

// Method, path (never the query: it may hold WeChat's code) and status.
void logRequest(const QHttpServerRequest &request, int status)
{
    QTextStream(stderr) << methodName(request.method()) << ' ' << request.url().path() << ' ' << status << Qt::endl;
}

// The status inside the JSON and the HTTP status are set apart: unknownUser() puts 404 in the body
// but leaves HTTP at 200, while unauthorised() uses 401 for both. The "msg" key is left out when
// there is no message.
QHttpServerResponse answer(int status, const QJsonValue &data, const QString &msg = {}, Status http = Status::Ok)
{
    QJsonObject o{{QStringLiteral("status"), status}, {QStringLiteral("data"), data}};
    if (!msg.isEmpty())
        o.insert(QStringLiteral("msg"), msg);
    return QHttpServerResponse(o, http);
}

// Compares the raw header bytes with the UTF-8 of the configured value, so upper and lower case
// differ. A match says nothing about which user is calling.
bool signedOk(const QHttpServerRequest &request, const ServiceConfig &config)
{
    return request.value("sign") == config.sign.toUtf8();
}

QHttpServerResponse unauthorised()
{
    return answer(401, QJsonValue::Null, QStringLiteral("missing or wrong sign"), Status::Unauthorized);
}

// The same bytes for an unknown user id, a user who is not the caller and a missing token, so
// nobody learns which user ids exist.
QHttpServerResponse unknownUser()
{
    return answer(404, QJsonValue::Null, QStringLiteral("unknown user"));
}

// SQLite failed (the reason is already logged): never answer as if the data were kept.
QHttpServerResponse storeFailed(const QString &msg = QStringLiteral("store failed"))
{
    return answer(500, QJsonValue::Null, msg, Status::InternalServerError);
}

// Accepts hex digits grouped 8-4-4-4-12, in either case. The id is used as a database key just as
// it was sent, so both sign-in routes must get it in the same case.
bool validSignInId(const QString &id)
{
    static const QRegularExpression uuid(QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return uuid.match(id).hasMatch();
}

// The text is escaped before it goes into the page, so markup characters in it are shown and not
// interpreted.
QHttpServerResponse html(const QString &text, Status http)
{
    const QByteArray body = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Tavelle</title></head>"
                                           "<body><p>%1</p></body></html>").arg(text.toHtmlEscaped()).toUtf8();
    return QHttpServerResponse(QByteArrayLiteral("text/html; charset=utf-8"), body, http);
}
} // namespace

// The handlers hold config, store and oauth by reference, so all three must outlive the server.
void installRoutes(QHttpServer &server, const ServiceConfig &config, ServiceStore &store, WechatOAuth &oauth)
{
    server.route(QStringLiteral("/statistics/launch"), Method::Get, [&](const QHttpServerRequest &request) {
        if (!signedOk(request, config))
            return unauthorised();
        const QString deviceId = request.query().queryItemValue(QStringLiteral("deviceId"), QUrl::FullyDecoded);
        const QString platform = request.query().queryItemValue(QStringLiteral("platform"), QUrl::FullyDecoded);
        if (deviceId.isEmpty() || deviceId.size() > kMaxField || platform.size() > kMaxField)
            return answer(400, QJsonValue::Null, QStringLiteral("deviceId missing or too long"));
        const std::optional<qint64> count = store.countLaunch(deviceId, platform);
        if (!count)
            return storeFailed();
        return answer(200, QJsonObject{{QStringLiteral("launches"), *count}});
    });

    server.route(QStringLiteral("/cloudControllerV2/getCloudConfig"), Method::Get, [&](const QHttpServerRequest &request) {
        if (!signedOk(request, config))
            return unauthorised();
        bool ok = false;
        // Letters, an absent id and a number beyond 64 bits all clear ok, and get the same answer
        // as an id nobody has.
        const qint64 userId = request.query().queryItemValue(QStringLiteral("userId")).toLongLong(&ok);
        if (!ok)
            return unknownUser();
        // Only the user's own session token opens the account: the sign is in every copy of the app.
        const std::optional<bool> own = store.holdsSession(userId, QString::fromLatin1(request.value(kSessionTokenHeader)));
        if (!own)
            return storeFailed();
        if (!*own)
            return unknownUser();
        // Must come before webdavIndex(), which takes a remainder by the number of accounts and
        // cannot work with zero.
        if (config.webdavAccounts.isEmpty())
            return answer(200, QJsonValue::Null);
        // The index comes back already reduced below the list's size, so at() stays in range even
        // when the config lists fewer accounts than before.
        const std::optional<int> index = store.webdavIndex(userId, int(config.webdavAccounts.size()));
        if (!index)
            return storeFailed();
        const WebDavAccount &a = config.webdavAccounts.at(*index);
        return answer(200, QJsonObject{{QStringLiteral("url"), a.url},
                                       {QStringLiteral("account"), a.account},
                                       {QStringLiteral("password"), EncryptUtil::xorBase64Encode(a.password, a.account)}});
    });

    server.route(QStringLiteral("/feedback/feedbackv1"), Method::Post, [&](const QHttpServerRequest &request) {
        if (!signedOk(request, config))
            return unauthorised();
        // A body that is not a JSON object becomes an empty object here; its values are then
        // undefined and fail the type checks below, so it gets the 400 answer.
        const QJsonObject body = QJsonDocument::fromJson(request.body()).object();
        const QJsonValue title = body.value(QLatin1String("title"));
        const QJsonValue description = body.value(QLatin1String("description"));
        const QJsonValue sender = body.value(QLatin1String("sender"));
        const QJsonValue userId = body.value(QLatin1String("userId"));
        // The form sends all three texts, empty ones included.
        if (!title.isString() || !description.isString() || !sender.isString() || !userId.isDouble())
            return answer(400, QJsonValue::Null, QStringLiteral("反馈格式不对"));
        if (title.toString().size() > kMaxField || sender.toString().size() > kMaxField ||
            description.toString().size() > kMaxDescription)
            return answer(400, QJsonValue::Null, QStringLiteral("反馈内容太长"));
        // toInteger() gives 0 for a number that is not whole, so a userId of 1.5 is kept as 0.
        const std::optional<qint64> id =
            store.addFeedback(title.toString(), description.toString(), sender.toString(), userId.toInteger());
        if (!id)
            return storeFailed(QStringLiteral("反馈没有保存，请稍后再试"));
        return answer(200, QJsonObject{{QStringLiteral("id"), *id}});
    });

    server.route(QStringLiteral("/wechat/check/<arg>"), Method::Get, [&](const QString &id, const QHttpServerRequest &request) {
        if (!signedOk(request, config))
            return unauthorised();
        // A malformed id gets the same "waiting" as one that is not finished, and never reaches
        // the store.
        if (!validSignInId(id))
            return answer(202, QJsonValue::Null, QStringLiteral("waiting"));
        const std::optional<qint64> userId = store.loginUser(id);
        if (!userId)
            return storeFailed();
        // 0 means no finished sign-in. It cannot clash with a user, as SQLite numbers the user
        // rows from 1.
        if (*userId == 0)
            return answer(202, QJsonValue::Null, QStringLiteral("waiting"));
        std::optional<QJsonObject> user = store.user(*userId);
        // An empty object means the query worked but found no row. Resetting it sends this case
        // down the same error path as a failed query.
        if (user && user->isEmpty()) {
            QTextStream(stderr) << "store failed: a finished sign-in names no user" << Qt::endl;
            user.reset();
        }
        // The token goes out with the first answer only; later checks of this id wait forever.
        const std::optional<QString> token = user ? store.startSession(id, *userId) : std::nullopt;
        // Also covers a missing user, because the token stays empty then; past this check user
        // holds a value and may be dereferenced.
        if (!token)
            return storeFailed();
        user->insert(QStringLiteral("token"), *token);
        return answer(200, *user);
    });

    // WeChat sends the user's browser here after the user agreed: no sign header to expect.
    server.route(QStringLiteral("/wechat/login/<arg>"), Method::Get,
                 [&](const QString &id, const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                     const QString code = request.query().queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
                     if (!validSignInId(id) || code.isEmpty()) {
                         // Logged by hand, since a handler that takes the responder does not pass
                         // through afterRequest.
                         logRequest(request, 400);
                         html(QStringLiteral("登录请求无效"), Status::BadRequest).write(std::move(responder));
                         return;
                     }
                     // The responder can only be moved, but a std::function needs a callback it
                     // can copy. The shared pointer solves that and keeps the connection's
                     // responder alive until WeChat has answered.
                     auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
                     // Copied now because the request is gone by the time the callback runs.
                     const QString path = request.url().path();
                     oauth.exchange(code, [&store, held, id, path](const WechatProfile &p, const QString &error) {
                         if (!error.isEmpty()) {
                             QTextStream(stderr) << "GET " << path << " 502 (" << error << ')' << Qt::endl;
                             html(QStringLiteral("登录失败，请回到 Tavelle 重试"), Status::BadGateway).write(std::move(*held));
                             return;
                         }
                         // The user is written first, as the sign-in record needs the id. If
                         // finishLogin() then fails, the user row stays and a new attempt updates
                         // it.
                         const std::optional<qint64> userId = store.upsertUser(p.unionId, p.openId, p.nickname, p.avatarUrl);
                         if (!userId || !store.finishLogin(id, *userId)) {
                             QTextStream(stderr) << "GET " << path << " 500 (store failed)" << Qt::endl;
                             html(QStringLiteral("登录失败，请回到 Tavelle 重试"), Status::InternalServerError).write(std::move(*held));
                             return;
                         }
                         QTextStream(stderr) << "GET " << path << " 200" << Qt::endl;
                         html(QStringLiteral("登录成功，请回到 Tavelle"), Status::Ok).write(std::move(*held));
                     });
                 });

    // Logs the HTTP status and not the one in the JSON, so an "unknown user" answer shows up as
    // 200.
    server.afterRequest([](const QHttpServerRequest &request, QHttpServerResponse &&response) {
        logRequest(request, int(response.statusCode()));
        return std::move(response);
    });

    server.setMissingHandler([](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        logRequest(request, 404);
        answer(404, QJsonValue::Null, QStringLiteral("no such endpoint"), Status::NotFound).write(std::move(responder));
    });
}

// Both comparisons are exact, so the path must come without its query: "/feedback/feedbackv1?x=1"
// would get 0.
qint64 bodyCap(QByteArrayView method, QByteArrayView path)
{
    if (method == "POST" && path == "/feedback/feedbackv1")
        return kFeedbackBodyCap;
    return 0; // every other route is a GET that reads no body
}
