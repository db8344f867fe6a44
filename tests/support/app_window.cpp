#include "support/app_window.h"

#include "app_main.h"
#include "my_app.h"

int AppWindow::start()
{
    stop();
    m_window = std::make_unique<QMainWindow>();
    m_window->resize(1400, 800);
    const int rc = AppMain::start(*m_window);
    if (rc == 0)
        m_window->show();
    return rc;
}

void AppWindow::stop()
{
    if (!m_window)
        return;
    delete m_window->takeCentralWidget();
    m_window.reset();
    AppMain::stop();
}

HomePage *AppWindow::home() const
{
    auto *app = m_window ? qobject_cast<MyApp *>(m_window->centralWidget()) : nullptr;
    return app ? app->homePage() : nullptr;
}
