#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

// One window per diary folder. The first process for a folder holds a lock file and listens on
// a local socket, both named after the folder, in the user's private runtime folder; a later
// start finds the lock taken, asks the first one over the socket to come to the front and
// leaves. A crashed owner leaves a stale lock (its process is gone) and a dead socket file;
// both are taken over.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role { Primary, Secondary, Failed };

    explicit SingleInstance(const QString &diaryFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Primary: this process owns the folder and listens. Secondary: another process owns it and
    // was asked to come to the front. Failed: see errorText().
    Role claim(int answerTimeoutMs = 30000);
    QString errorText() const { return m_error; }

    QString socketPath() const { return m_socketPath; }
    QString lockPath() const { return m_lockPath; }
    // The socket and lock name part for `diaryFolder` (symbolic links resolved).
    static QString keyFor(const QString &diaryFolder);

signals:
    // Another start asked for the window.
    void activationRequested();

private:
    bool listen();
    bool askPrimary(int answerTimeoutMs);

    QString m_socketPath;
    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    QString m_error;
};
