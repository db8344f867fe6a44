/*
 * Builds the settings in layers, each merged over the one before: the compiled-in resource, the
 * installed copy, an override file, then the service address from the environment. The layers stay
 * JSON until fromObject() turns the result into an AppConfig, so a layer need only hold the keys
 * it changes. reload() keeps the outcome in g_config, which instance() fills on first use, while
 * fromJson() returns a separate object and leaves g_config alone. In reload() a bad override file
 * is logged and skipped, and an invalid service address is cleared; fromJson() lets both errors
 * reach its caller.
 */
#include "config/app_config.h"

#include "platform/platform.h"
#include "utils/app_error.h"
#include "utils/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QLoggingCategory>
#include <QUrl>
#include <memory>

namespace {
// Each reload() puts a new object here, so a reference obtained from instance() before that call
// must not be used after it.
std::unique_ptr<AppConfig> g_config;

QJsonObject parseObject(const QByteArray &json, const QString &origin)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // The second test catches text that parses but has another top level, such as "[]", which
    // merge() could not use.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw AppError(QCoreApplication::translate("AppConfig", "配置文件 %1 不是有效的 JSON 对象: %2").arg(origin, error.errorString()));
    return doc.object();
}

// Objects merge key by key; anything else is replaced.
QJsonObject merge(QJsonObject base, const QJsonObject &over)
{
    // With base {"about": {"roles": [1], "supporters": [2]}} and over {"about": {"supporters":
    // [3]}}, the call for "about" keeps roles and gives supporters [3]. Arrays are replaced whole,
    // not joined, so an override has to repeat the entries it wants to keep.
    for (auto it = over.begin(); it != over.end(); ++it) {
        if (it->isObject() && base.value(it.key()).isObject())
            base.insert(it.key(), merge(base.value(it.key()).toObject(), it->toObject()));
        else
            base.insert(it.key(), *it);
    }
    return base;
}

// An installed program reads the packager's copy of the settings, found relative to the program,
// over the compiled-in one; a build-tree program has none.
QJsonObject installedSettings()
{
#ifdef TAVELLE_INSTALLED_CONFIG
    // applicationDirPath() needs the application object, so settings read before it exists go
    // without the installed copy.
    if (!QCoreApplication::instance())
        return {};
    const QString path = QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                                             .filePath(QStringLiteral(TAVELLE_INSTALLED_CONFIG)));
    QFile f(path);
    if (!f.exists())
        return {};
    // Errors end here in a log line and an empty object, so merge() in builtIn() then leaves the
    // compiled-in values as they are.
    try {
        if (!f.open(QIODevice::ReadOnly))
            throw AppError(QCoreApplication::translate("AppConfig", "无法读取配置文件 %1").arg(path));
        return parseObject(f.readAll(), path);
    } catch (const AppError &e) {
        qCWarning(lcConfig).noquote() << e.message();
    }
#endif
    return {};
}

// Unlike the installed copy, a compiled-in resource that does not parse throws to the caller. If
// the resource cannot be opened, the result is empty and the installed copy is not read either.
QJsonObject builtIn()
{
    QFile f(QStringLiteral(":/config/app_config.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return merge(parseObject(f.readAll(), f.fileName()), installedSettings());
}

QString normalisedServiceUrl(QString url)
{
    url = url.trimmed();
    // Empty must stay empty: hasService() tests for just that, and a lone "/" would count as a
    // configured service.
    if (!url.isEmpty() && !url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url;
}

// A missing or non-array value gives an empty list. An element that is not a string becomes an
// empty entry, so the number of entries is kept.
QStringList strings(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &e : v.toArray())
        out << e.toString();
    return out;
}

AppConfig fromObject(const QJsonObject &given)
{
    // The "en" object holds the shown texts (contacts, about) for the English interface.
    const QJsonObject o = QLocale().language() == QLocale::English ? merge(given, given.value(QLatin1String("en")).toObject())
                                                                    : given;
    AppConfig c;
    c.serviceUrl = normalisedServiceUrl(o.value(QLatin1String("serviceUrl")).toString());
    c.sign = o.value(QLatin1String("sign")).toString();
    // The file gives seconds and the fields hold milliseconds. A missing or non-integer value
    // takes the default, 15 becoming 15000, while 0 or a negative number is raised to 1 and
    // becomes 1000, so no timeout is ever zero.
    c.requestTimeoutMs = qMax(1, o.value(QLatin1String("requestTimeoutSeconds")).toInt(15)) * 1000;
    c.loginTimeoutMs = qMax(1, o.value(QLatin1String("loginTimeoutSeconds")).toInt(300)) * 1000;
    c.webdavDeadlineMs = qMax(1, o.value(QLatin1String("webdavDeadlineSeconds")).toInt(120)) * 1000;
    c.webdavRateWindowMs = qMax(1, o.value(QLatin1String("webdavRateWindowSeconds")).toInt(30)) * 1000;
    // Zero is allowed here, unlike for the times above: it asks for no least rate.
    c.webdavMinBytesPerSecond = qMax(0, o.value(QLatin1String("webdavMinBytesPerSecond")).toInt(1024));
    const QJsonObject wechat = o.value(QLatin1String("wechat")).toObject();
    c.wechatAppId = wechat.value(QLatin1String("appId")).toString();
    c.wechatAuthorizeUrl = wechat.value(QLatin1String("authorizeUrl")).toString();
    c.webdavPresets = strings(o.value(QLatin1String("webdavPresets")));
    for (const QJsonValue &v : o.value(QLatin1String("contacts")).toArray()) {
        const QJsonObject e = v.toObject();
        // The values fill the struct by position and are all strings, so reordering the fields of
        // ContactChannel would mix them up without a compile error. The same holds for the two
        // lists below.
        c.contacts.append({e.value(QLatin1String("label")).toString(), e.value(QLatin1String("value")).toString(),
                           e.value(QLatin1String("icon")).toString()});
    }
    const QJsonObject about = o.value(QLatin1String("about")).toObject();
    c.aboutDescription = strings(about.value(QLatin1String("description")));
    for (const QJsonValue &v : about.value(QLatin1String("developers")).toArray()) {
        const QJsonObject e = v.toObject();
        c.developers.append({e.value(QLatin1String("name")).toString(), e.value(QLatin1String("avatar")).toString()});
    }
    for (const QJsonValue &v : about.value(QLatin1String("roles")).toArray()) {
        const QJsonObject e = v.toObject();
        c.roles.append({e.value(QLatin1String("icon")).toString(), e.value(QLatin1String("label")).toString(),
                        e.value(QLatin1String("avatar")).toString(), e.value(QLatin1String("name")).toString()});
    }
    c.supporters = strings(about.value(QLatin1String("supporters")));
    // An empty address is a valid setting and skips the check. This is the only value refused with
    // an error; the others fall back to defaults or empty text.
    if (c.hasService() && !QUrl(c.serviceUrl).isValid())
        throw AppError(QCoreApplication::translate("AppConfig", "服务地址无效: %1").arg(c.serviceUrl));
    return c;
}

// The first rule that applies decides alone: a file named in the environment is returned even if
// it does not exist, and the one in the documents folder is then not tried. An empty result means
// no override.
QString overrideFile()
{
    const QString named = qEnvironmentVariable("TAVELLE_CONFIG");
    if (!named.isEmpty())
        return named;
    if (Platform::isInstalled())
        return Platform::instance().documentsDir() + QStringLiteral("/app_config.json");
    return {};
}
} // namespace

// Neither the override file nor the environment is consulted, so the result depends only on the
// built-in layers, the given text and the interface language.
AppConfig AppConfig::fromJson(const QByteArray &overrides)
{
    return fromObject(merge(builtIn(), parseObject(overrides, QStringLiteral("(text)"))));
}

void AppConfig::reload()
{
    QJsonObject o = builtIn();
    const QString file = overrideFile();
    if (!file.isEmpty() && QFile::exists(file)) {
        QFile f(file);
        try {
            if (!f.open(QIODevice::ReadOnly))
                throw AppError(QCoreApplication::translate("AppConfig", "无法读取配置文件 %1").arg(file));
            // The assignment happens only after parsing has succeeded, so a file that fails leaves
            // o as the built-in settings.
            o = merge(o, parseObject(f.readAll(), file));
        } catch (const AppError &e) {
            // A broken override must not stop the diary: the built-in settings stay in force.
            qCWarning(lcConfig).noquote() << e.message();
        }
    }
    // Tested for being set, not for having text: an empty variable clears an address that the
    // files configured.
    if (qEnvironmentVariableIsSet("TAVELLE_SERVICE_URL"))
        o.insert(QStringLiteral("serviceUrl"), qEnvironmentVariable("TAVELLE_SERVICE_URL"));
    try {
        g_config = std::make_unique<AppConfig>(fromObject(o));
    } catch (const AppError &e) {
        qCWarning(lcConfig).noquote() << e.message() << "- staying offline";
        // Only the address is dropped before the second attempt, so contacts, presets and the
        // about page keep what the layers gave them.
        o.insert(QStringLiteral("serviceUrl"), QString());
        g_config = std::make_unique<AppConfig>(fromObject(o));
    }
}

const AppConfig &AppConfig::instance()
{
    if (!g_config)
        reload();
    return *g_config;
}

QString AppConfig::noServiceMessage()
{
    return QCoreApplication::translate("AppConfig", "未配置在线服务，此功能不可用");
}
