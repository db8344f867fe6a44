#pragma once

#include <QWidget>

class AutoSync;
class HomePage;

// The application root: the theme, the "测试版" corner ribbon over everything, the home page, and
// automatic sync.
class MyApp : public QWidget {
    Q_OBJECT
public:
    explicit MyApp(QWidget *parent = nullptr);
    HomePage *homePage() const { return m_home; }
    AutoSync *autoSync() const { return m_autoSync; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    HomePage *m_home;
    QWidget *m_ribbon;
    AutoSync *m_autoSync;
};
