#include "my_app.h"

#include "provider/app_providers.h"
#include "widget/cloud/auto_sync.h"
#include "widget/cloud/passphrase_asker.h"
#include "widget/corner_ribbon.h"
#include "widget/home_page.h"
#include "widget/theme.h"
#include "widget/unsaved_close_guard.h"

#include <QVariant>
#include <QVBoxLayout>

MyApp::MyApp(QWidget *parent) : QWidget(parent)
{
    Theme::apply();
    setLayoutDirection(Qt::LeftToRight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // Pages find the shared state objects by walking up to the root.
    setProperty("tavelleProviders", QVariant::fromValue(new AppProviders(this)));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_home = new HomePage(this);
    layout->addWidget(m_home);
    m_ribbon = new CornerRibbon(QStringLiteral("测试版"), this);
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
