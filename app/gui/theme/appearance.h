#pragma once

#include "gui/theme/color_scheme_portal.h"

#include <QObject>
#include <QString>
#include <memory>

// The look chosen on the settings page: light, dark, or the desktop's preference, followed live.
class Appearance : public QObject {
    Q_OBJECT
public:
    enum class Choice { System, Light, Dark };

    // Follows the session bus's portal; another bus for tests.
    explicit Appearance(QObject *parent = nullptr);
    Appearance(const QDBusConnection &bus, QObject *parent);
    ~Appearance() override;

    static Choice fromCode(const QString &code);
    static QString code(Choice choice);

    // Applies the choice now; System asks the portal (waiting at most waitMs the first time) and
    // then follows it. Without a portal System is light.
    void choose(Choice choice, int waitMs = 0);
    Choice choice() const { return m_choice; }

private:
    void applyScheme();

    QDBusConnection m_bus;
    std::unique_ptr<ColorSchemePortal> m_portal;
    Choice m_choice = Choice::Light;
};
