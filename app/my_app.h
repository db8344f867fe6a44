#pragma once

#include <QWidget>

class HomePage;

// The application root: the theme, the "测试版" corner ribbon over everything, and the home page.
class MyApp : public QWidget {
    Q_OBJECT
public:
    explicit MyApp(QWidget *parent = nullptr);
    HomePage *homePage() const { return m_home; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    HomePage *m_home;
    QWidget *m_ribbon;
};
