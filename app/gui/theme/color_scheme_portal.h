#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <optional>

// The desktop's colour-scheme preference through the XDG desktop portal's settings
// (org.freedesktop.appearance color-scheme: 0 none, 1 dark, 2 light), read once and followed.
class ColorSchemePortal : public QObject {
    Q_OBJECT
public:
    enum class Preference { None, Dark, Light };

    explicit ColorSchemePortal(QObject *parent = nullptr);
    explicit ColorSchemePortal(const QDBusConnection &bus, QObject *parent = nullptr);

    // Asks the portal without waiting: changed() tells the answer. Then follows its changes.
    void start();
    // Waits at most timeoutMs for the answer (start-up: no light frame before a dark one).
    void readNow(int timeoutMs);
    Preference preference() const { return m_preference; }

    static std::optional<Preference> fromVariant(const QVariant &value);

signals:
    void changed(ColorSchemePortal::Preference preference);

private slots:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void listen();
    void take(const QVariant &value);

    QDBusConnection m_bus;
    Preference m_preference = Preference::None;
    bool m_listening = false;
};
