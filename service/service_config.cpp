/*
 * Fills the service's settings from the command line's address and an optional JSON file. Both
 * setters return an empty string on success and otherwise a message for the user, which the caller
 * prints before it exits. Keys missing from the file leave the values already in the object, so
 * defaults hold unless overridden.
 */
#include "service_config.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Values are assigned as they are read, so after an error the object may be partly changed and
// should not be used. Accounts are appended: a second call adds to the list and does not replace
// it.
QString ServiceConfig::readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (!doc.isObject())
        return QStringLiteral("%1 is not a JSON object: %2").arg(path, error.errorString());
    const QJsonObject o = doc.object();
    // A "sign" that is present but not a string becomes empty and is refused at the end; an absent
    // one keeps the current value.
    if (o.contains(QLatin1String("sign")))
        sign = o.value(QLatin1String("sign")).toString();
    // A missing "wechat" gives an empty object, so each lookup falls back to the value already
    // set.
    const QJsonObject wechat = o.value(QLatin1String("wechat")).toObject();
    wechatAppId = wechat.value(QLatin1String("appId")).toString(wechatAppId);
    wechatSecret = wechat.value(QLatin1String("secret")).toString(wechatSecret);
    wechatApiBase = wechat.value(QLatin1String("apiBase")).toString(wechatApiBase);
    if (!wechatApiBase.endsWith(QLatin1Char('/')))
        wechatApiBase += QLatin1Char('/');
    for (const QJsonValue &v : o.value(QLatin1String("webdavAccounts")).toArray()) {
        const QJsonObject a = v.toObject();
        WebDavAccount account{a.value(QLatin1String("url")).toString(), a.value(QLatin1String("account")).toString(),
                              a.value(QLatin1String("password")).toString()};
        // An entry that isn't an object reads as empty and is refused here too. A missing password
        // is accepted.
        if (account.url.isEmpty() || account.account.isEmpty())
            return QStringLiteral("%1: every WebDAV account needs \"url\" and \"account\"").arg(path);
        webdavAccounts.append(account);
    }
    if (sign.isEmpty())
        return QStringLiteral("%1: \"sign\" must not be empty").arg(path);
    return {};
}

QString ServiceConfig::setListen(const QString &hostPort)
{
    // The last colon splits, since IPv6 addresses contain colons: "[::1]:8080" gives port 8080 and
    // "[::1]", whose brackets are removed below.
    const qsizetype colon = hostPort.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    // A colon at position 0, as in ":8080", leaves ok false, so an empty host is refused. "70000"
    // parses but fails the range check.
    const uint p = colon > 0 ? hostPort.mid(colon + 1).toUInt(&ok) : 0;
    if (!ok || p > 65535)
        return QStringLiteral("--listen wants HOST:PORT, got \"%1\"").arg(hostPort);
    QString h = hostPort.left(colon);
    if (h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']')))
        h = h.mid(1, h.size() - 2);
    // Takes literal addresses only; a name such as "localhost" is refused, not looked up.
    if (!host.setAddress(h))
        return QStringLiteral("--listen: \"%1\" is not an IP address").arg(h);
    port = quint16(p);
    return {};
}

QString ServiceConfig::helpText()
{
    return QStringLiteral(
        "The config file (--config FILE) is a JSON object with these keys, all optional:\n"
        "  \"sign\"            the value every request's \"sign\" header must carry; it must match the\n"
        "                    app's \"sign\" setting (default: the app's built-in value)\n"
        "  \"wechat\": {\n"
        "    \"appId\"         the WeChat AppID of the app (the app's wechat.appId setting)\n"
        "    \"secret\"        the AppSecret that goes with it\n"
        "    \"apiBase\"       base address of WeChat's OAuth endpoints (default https://api.weixin.qq.com/)\n"
        "  }\n"
        "  \"webdavAccounts\"  [ {\"url\": ..., \"account\": ..., \"password\": ...}, ... ] handed out to\n"
        "                    signed-in users, one each, in turn\n"
        "\n"
        "Endpoints: GET statistics/launch, GET cloudControllerV2/getCloudConfig, POST feedback/feedbackv1,\n"
        "GET wechat/check/{id} (all need the \"sign\" header) and GET wechat/login/{id} (WeChat's browser\n"
        "redirect). The first check answer after a sign-in carries a session token in its \"data\";\n"
        "getCloudConfig answers only for the user whose token comes in the \"X-Tavelle-Token\" header.\n"
        "Bodies: up to 128 KiB for feedback, none for the other routes (413 before the body is read).\n"
        "Data lives in DIR/service.db (SQLite; session tokens only as SHA-256). One log line per request\n"
        "on standard error.\n");
}
