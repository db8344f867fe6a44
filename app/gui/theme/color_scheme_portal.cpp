/*
 * Reads one desktop setting over D-Bus and keeps the last readable answer in m_preference. start()
 * and readNow() both subscribe to changes and then send the same Read call, one without waiting
 * and one blocking. Replies and change signals meet in take(), which emits changed() only when the
 * decoded value differs from the one held. Without a bus or a usable reply, the preference stays
 * as it was.
 */
#include "gui/theme/color_scheme_portal.h"

#include "utils/log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

QDBusMessage readCall()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << kGroup << kKey;
    return call;
}
} // namespace

ColorSchemePortal::ColorSchemePortal(QObject *parent) : ColorSchemePortal(QDBusConnection::sessionBus(), parent) {}

ColorSchemePortal::ColorSchemePortal(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus) {}

std::optional<ColorSchemePortal::Preference> ColorSchemePortal::fromVariant(const QVariant &value)
{
    // Read answers a variant inside a variant (older portals) or one variant; unwrap both.
    QVariant v = value;
    // The value 1 wrapped twice is bare after two passes and gives Dark; the depth limit bounds
    // the unwrapping.
    for (int depth = 0; depth < 3 && v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>(); ++depth)
        v = qvariant_cast<QDBusVariant>(v).variant();
    bool ok = false;
    const uint n = v.toUInt(&ok);
    // toUInt() would also accept a string such as "1", so strings are turned away by type.
    if (!ok || v.userType() == QMetaType::QString)
        return std::nullopt;
    switch (n) {
    case 1:
        return Preference::Dark;
    case 2:
        return Preference::Light;
    // Other numbers are a valid answer without a preference, unlike nullopt, which makes take()
    // keep the old value.
    default:
        return Preference::None;
    }
}

void ColorSchemePortal::take(const QVariant &value)
{
    const std::optional<Preference> p = fromVariant(value);
    if (!p) {
        qCDebug(lcUi).noquote() << QStringLiteral("colour scheme: unreadable portal value");
        return;
    }
    qCDebug(lcUi).noquote() << QStringLiteral("colour scheme from the desktop = %1").arg(int(*p));
    if (*p == m_preference)
        return;
    m_preference = *p;
    emit changed(m_preference);
}

void ColorSchemePortal::listen()
{
    // Subscribes once, or a change would be delivered twice. After a failed connect m_listening
    // stays false, so the next call tries again.
    if (m_listening || !m_bus.isConnected())
        return;
    // The slot is looked up by this text at run time: a change to its name or parameter types must
    // be repeated here.
    m_listening = m_bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

void ColorSchemePortal::start()
{
    // Subscribing before asking leaves no gap in which a change could go unnoticed.
    listen();
    if (!m_bus.isConnected())
        return;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(readCall()), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            qCDebug(lcUi).noquote() << QStringLiteral("colour scheme: no desktop portal (%1)").arg(reply.errorName());
            return;
        }
        take(reply.arguments().constFirst());
    });
}

void ColorSchemePortal::readNow(int timeoutMs)
{
    listen();
    if (!m_bus.isConnected())
        return;
    // Blocks the calling thread. A timeout comes back as an error message and takes the same path
    // as a missing portal.
    const QDBusMessage reply = m_bus.call(readCall(), QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCDebug(lcUi).noquote() << QStringLiteral("colour scheme: no desktop portal (%1)").arg(reply.errorName());
        return;
    }
    take(reply.arguments().constFirst());
}

void ColorSchemePortal::onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    // The signal reports other settings too. The value is wrapped in a QVariant again, the form in
    // which take() also gets a reply.
    if (group == kGroup && key == kKey)
        take(QVariant::fromValue(value));
}
