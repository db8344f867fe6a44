/*
 * Keeps the panel setting in memory and writes each change through to the store; until init()
 * runs, the getter answers 0.
 */
#include "provider/setting_provider.h"

#include "dao/deva_diru.h"
#include "provider/app_providers.h"

SettingProvider *SettingProvider::of(QWidget *widget) { return &AppProviders::of(widget)->setting(); }

void SettingProvider::init() { m_expand = DevaDiru::instance().getSettingExpand(); }

void SettingProvider::setHomePanelExpand(int value)
{
    m_expand = value;
    DevaDiru::instance().putSettingExpand(value);
    emit changed();
}
