#pragma once

#include <QWidget>

class AboutWidget;
class QStackedLayout;
class SettingWidget;

// What the home page shows for the settings entry: the settings list (page value 1, or anything
// but 0) or the About page (0), in the same place. Each is built when first shown and kept.
class SettingWrapWidget : public QWidget {
    Q_OBJECT
public:
    explicit SettingWrapWidget(int page = 1, QWidget *parent = nullptr);

    int pageValue() const { return m_page; }
    void setPageValue(int page);
    QWidget *shownPage() const;
    // The settings list with the values stored now (the settings entry was chosen).
    void showSettings();

private:
    int m_page;
    QStackedLayout *m_stack;
    SettingWidget *m_list = nullptr;
    AboutWidget *m_about = nullptr;
};
