#pragma once

#include <QWidget>
#include <memory>

class AutoSync;
class HomePage;
class PassphraseAsker;

// The application root: the theme, the "测试版" corner ribbon over everything, the home page,
// automatic sync, and the dialog that asks for the encryption passphrase.
class MyApp : public QWidget {
    Q_OBJECT
public:
    explicit MyApp(QWidget *parent = nullptr);
    ~MyApp() override;
    HomePage *homePage() const { return m_home; }
    AutoSync *autoSync() const { return m_autoSync; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    HomePage *m_home;
    QWidget *m_ribbon;
    AutoSync *m_autoSync;
    // A member, so it goes before the children: threads waiting for an answer are let go before
    // the sync is awaited.
    std::unique_ptr<PassphraseAsker> m_asker;
};
