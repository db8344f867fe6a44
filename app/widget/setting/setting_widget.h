#pragma once

#include <QWidget>
#include <functional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;

// The settings list: the way to the About page, the panel style, signing out and the launch
// statistics switch.
class SettingWidget : public QWidget {
    Q_OBJECT
public:
    SettingWidget(std::function<void()> aboutCallback, QWidget *parent = nullptr);

    // The toggle's segments: "窄侧边栏" (0) and "宽侧边栏" (1).
    QAbstractButton *segment(int value) const;
    QAbstractButton *aboutButton() const { return m_about; }
    QAbstractButton *signOutButton() const { return m_signOut; }
    QCheckBox *launchReportSwitch() const { return m_launchReport; }
    // Shows the values stored now (the page is kept between showings).
    void refresh();

private:
    QWidget *buildTitleAndAbout();
    QWidget *buildSwitchLeftPanelStyle();
    QWidget *buildSignOut();
    QWidget *buildLaunchReport();

    std::function<void()> m_aboutCallback;
    QAbstractButton *m_about = nullptr;
    QButtonGroup *m_segments = nullptr;
    QAbstractButton *m_signOut = nullptr;
    QCheckBox *m_launchReport = nullptr;
};
