#pragma once

#include <QObject>

class QWidget;

// View settings: 0 shows the narrow navigation panel, anything else the wide one.
class SettingProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static SettingProvider *of(QWidget *widget);

    // Takes the stored value; does not notify (the caller rebuilds).
    void init();
    void setHomePanelExpand(int value);
    int getHomePanelExpand() const { return m_expand; }

signals:
    void changed();

private:
    int m_expand = 0;
};
