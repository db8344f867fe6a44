/*
 * Walks up from a widget to the nearest set of providers, whose getters hand out references. Each
 * getter fills its null pointer with an object parented to this one, so Qt deletes it with the set
 * and callers must not. Nothing here locks, so the getters belong on one thread.
 */
#include "provider/app_providers.h"

#include "gui/theme/appearance.h"

#include "crypto/encryption_service.h"
#include "provider/setting_provider.h"
#include "provider/user_provider.h"
#include "sync/sync_service.h"

#include <QVariant>
#include <QWidget>

namespace {
const char *kProperty = "tavelleProviders";
} // namespace

AppProviders::AppProviders(QObject *parent) : QObject(parent) {}
AppProviders::~AppProviders() = default;

AppProviders *AppProviders::of(QWidget *widget)
{
    // The search starts at the widget itself; an unset property converts to null, so it goes on to
    // the parent. A null widget skips the loop and gets the fallback.
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *p = w->property(kProperty).value<AppProviders *>())
            return p;
    static AppProviders fallback;
    return &fallback;
}

NoteProvider &AppProviders::note()
{
    if (!m_note)
        m_note = new NoteProvider(this);
    return *m_note;
}

UserProvider &AppProviders::user()
{
    if (!m_user)
        m_user = new UserProvider(this);
    return *m_user;
}

SettingProvider &AppProviders::setting()
{
    if (!m_setting)
        m_setting = new SettingProvider(this);
    return *m_setting;
}

UIProvider &AppProviders::ui()
{
    if (!m_ui)
        m_ui = new UIProvider(this);
    return *m_ui;
}

SyncService &AppProviders::sync()
{
    if (!m_sync)
        m_sync = new SyncService(this);
    return *m_sync;
}

Appearance &AppProviders::appearance()
{
    if (!m_appearance)
        m_appearance = new Appearance(this);
    return *m_appearance;
}

EncryptionService &AppProviders::encryption()
{
    if (!m_encryption)
        m_encryption = new EncryptionService(this);
    return *m_encryption;
}
