#pragma once

#include <QWidget>
#include <functional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;

// The settings list: the way to the About page, the panel style, the language, the look, the new
// note's template, signing out, "那年今日" and the launch statistics switch.
class SettingWidget : public QWidget {
    Q_OBJECT
public:
    SettingWidget(std::function<void()> aboutCallback, QWidget *parent = nullptr);

    // The toggle's segments: "窄侧边栏" (0) and "宽侧边栏" (1).
    QAbstractButton *segment(int value) const;
    // "跟随系统" (0), "中文" (1), "English" (2); and the note that a change shows after a restart.
    QAbstractButton *languageSegment(int value) const;
    QWidget *restartNote() const { return m_restartNote; }
    // "浅色" (0), "深色" (1), "跟随系统" (2).
    QAbstractButton *appearanceSegment(int value) const;
    QAbstractButton *aboutButton() const { return m_about; }
    QAbstractButton *signOutButton() const { return m_signOut; }
    // "编辑模板": opens the new note's template (TemplateDialog).
    QAbstractButton *templatesButton() const { return m_templates; }
    QCheckBox *launchReportSwitch() const { return m_launchReport; }
    QCheckBox *onThisDaySwitch() const { return m_onThisDay; }
    // Shows the values stored now (the page is kept between showings).
    void refresh();

private:
    QWidget *buildTitleAndAbout();
    QWidget *buildSwitchLeftPanelStyle();
    QWidget *buildLanguage();
    QWidget *buildAppearance();
    // A white rounded row of exclusive buttons, one per label, ids 0.., in `group`.
    QWidget *segmentBox(const QStringList &labels, QButtonGroup *&group);
    // Stores a setting; false (and a message) when it cannot.
    bool store(const std::function<void()> &write);
    QWidget *buildTemplates();
    QWidget *buildSignOut();
    QWidget *buildLaunchReport();
    QWidget *buildOnThisDay();

    std::function<void()> m_aboutCallback;
    QAbstractButton *m_about = nullptr;
    QButtonGroup *m_segments = nullptr;
    QButtonGroup *m_language = nullptr;
    QButtonGroup *m_appearance = nullptr;
    QWidget *m_restartNote = nullptr;
    QAbstractButton *m_signOut = nullptr;
    QAbstractButton *m_templates = nullptr;
    QCheckBox *m_launchReport = nullptr;
    QCheckBox *m_onThisDay = nullptr;
};
