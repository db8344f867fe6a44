#pragma once

#include <QString>
#include <QStringList>

// Turns the app's log categories on and collects their lines (from any thread) while it lives,
// each as "category: message". One at a time; the previous handler and rules come back after.
class LogCapture {
public:
    explicit LogCapture(const QString &rules = QStringLiteral("tavelle.*.debug=true"));
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    // All lines, each followed by "\n".
    QString text() const;
    bool contains(const QString &piece) const { return text().contains(piece); }
};
