/*
 * Turns the chosen look into the scheme passed to Theme::setScheme(). The portal is created when
 * System is first chosen and then kept, even under a fixed look; its changed() signal still runs
 * applyScheme(), but that reads the portal only while m_choice is System.
 */
#include "gui/theme/appearance.h"

#include "gui/theme/theme_colors.h"
#include "utils/log.h"

#include <QLoggingCategory>

Appearance::Appearance(QObject *parent) : Appearance(QDBusConnection::sessionBus(), parent) {}

Appearance::Appearance(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus) {}

Appearance::~Appearance() = default;

Appearance::Choice Appearance::fromCode(const QString &code)
{
    if (code == QLatin1String("light"))
        return Choice::Light;
    if (code == QLatin1String("dark"))
        return Choice::Dark;
    // Any other code, the empty one included, means System; the match is case-sensitive.
    return Choice::System;
}

QString Appearance::code(Choice choice)
{
    switch (choice) {
    case Choice::Light:
        return QStringLiteral("light");
    case Choice::Dark:
        return QStringLiteral("dark");
    case Choice::System:
        break;
    }
    return QStringLiteral("system");
}

void Appearance::choose(Choice choice, int waitMs)
{
    // Stored first: readNow() can emit changed() before it returns, and applyScheme() reads
    // m_choice.
    m_choice = choice;
    if (choice == Choice::System && !m_portal) {
        m_portal = std::make_unique<ColorSchemePortal>(m_bus);
        connect(m_portal.get(), &ColorSchemePortal::changed, this, [this] { applyScheme(); });
        if (waitMs > 0)
            m_portal->readNow(waitMs);
        else
            m_portal->start();
    }
    qCDebug(lcUi).noquote() << QStringLiteral("appearance = ") + code(choice);
    applyScheme();
}

void Appearance::applyScheme()
{
    bool dark = m_choice == Choice::Dark;
    // A preference of None counts as light.
    if (m_choice == Choice::System && m_portal)
        dark = m_portal->preference() == ColorSchemePortal::Preference::Dark;
    Theme::setScheme(dark ? Theme::Scheme::Dark : Theme::Scheme::Light);
}
