#include "my_app.h"

#include "dao/deva_diru.h"
#include "gui/theme/appearance.h"
#include "gui/theme/theme_colors.h"
#include "provider/app_providers.h"
#include "utils/log.h"
#include "widget/cloud/auto_sync.h"
#include "widget/cloud/passphrase_asker.h"
#include "widget/corner_ribbon.h"
#include "widget/home_page.h"
#include "widget/theme.h"
#include "widget/unsaved_close_guard.h"

#include <QLoggingCategory>
#include <QVariant>
#include <QVBoxLayout>

namespace {
constexpr int kPortalWaitMs = 300;
} // namespace

MyApp::MyApp(QWidget *parent) : QWidget(parent)
{
    Theme::apply();
    setLayoutDirection(Qt::LeftToRight);
    setAutoFillBackground(true);
    Theme::follow(this, [this] {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Theme::color(Theme::Role::Window));
        setPalette(pal);
    });

    // Pages find the shared state objects by walking up to the root.
    auto *providers = new AppProviders(this);
    setProperty("tavelleProviders", QVariant::fromValue(providers));
    // The look before the first page is built; the desktop's answer is waited for briefly, so a dark
    // desktop sees no light frame first.
    Appearance::Choice look = Appearance::Choice::System;
    try {
        look = Appearance::fromCode(DevaDiru::instance().getAppearance());
    } catch (const std::exception &e) {
        qCDebug(lcUi) << "appearance unreadable, following the desktop:" << e.what();
    }
    providers->appearance().choose(look, kPortalWaitMs);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_home = new HomePage(this);
    layout->addWidget(m_home);
    m_ribbon = new CornerRibbon(tr("测试版"), this);
    m_ribbon->raise();
    new UnsavedCloseGuard(window());
    // For the whole session, whichever page is shown; the card shares its sync service.
    m_autoSync = new AutoSync(&AppProviders::of(this)->sync(), this);
    // Work on any thread that needs the passphrase (an encrypted sync or archive) asks over this window.
    m_asker = std::make_unique<PassphraseAsker>(this);
}

MyApp::~MyApp() = default;

void MyApp::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_ribbon->move(width() - m_ribbon->width(), 0);
    m_ribbon->raise();
}
