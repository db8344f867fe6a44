#pragma once

#include <QObject>

class QWidget;

// Logs "first frame shown" once the window has been exposed and painted for the first time, so the time from
// start to a visible window can be measured from the outside (the start-up benchmark).
class FirstFrameLog : public QObject {
    Q_OBJECT
public:
    explicit FirstFrameLog(QWidget &window);

signals:
    // Right after the line: what the first frame need not wait for starts here.
    void shown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
};
