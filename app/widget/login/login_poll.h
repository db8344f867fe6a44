#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <nlohmann/json.hpp>

// Asks the service once a second whether the sign-in of one id has finished. At most one check
// is under way at a time (each has the client's time-out), and the poll gives up after the
// configured sign-in time. It stops when its owner (the panel that started it) goes away.
class LoginPoll : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 1000;

    LoginPoll(QString checkUrl, int giveUpAfterMs, QObject *parent);

    void start();
    void stop();
    bool isActive() const { return m_timer.isActive(); }
    QString checkUrl() const { return m_checkUrl; }
    int checksSent() const { return m_checksSent; }

signals:
    // A check answered code 200 with HTTP 200; `body` is the whole answer. Emitted once.
    void succeeded(const nlohmann::ordered_json &body);
    void gaveUp();

private:
    void tick();

    QString m_checkUrl;
    int m_giveUpAfterMs;
    QTimer m_timer;
    QElapsedTimer m_age;
    bool m_inFlight = false;
    int m_checksSent = 0;
};
