#pragma once

#include <QWidget>

class QVBoxLayout;

// What the home page shows for the settings entry: the settings list (page value 1, or anything
// but 0) or the About page (0), in the same place.
class SettingWrapWidget : public QWidget {
    Q_OBJECT
public:
    explicit SettingWrapWidget(int page = 1, QWidget *parent = nullptr);

    int pageValue() const { return m_page; }
    void setPageValue(int page);
    QWidget *shownPage() const { return m_shown; }

private:
    void rebuild();

    int m_page;
    QVBoxLayout *m_layout;
    QWidget *m_shown = nullptr;
};
