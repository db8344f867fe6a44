#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real Secret Service keyring for tests: a private D-Bus session bus and an unlocked
// gnome-keyring-daemon, both living under a temporary HOME and stopped on destruction.
// start() points this process's DBUS_SESSION_BUS_ADDRESS at the private bus, so it must run
// before anything in the process talks to D-Bus (QtDBus and libsecret keep their first connection).
class PrivateKeyring {
public:
    PrivateKeyring();
    ~PrivateKeyring();
    PrivateKeyring(const PrivateKeyring &) = delete;
    PrivateKeyring &operator=(const PrivateKeyring &) = delete;

    // Whether dbus-daemon, dbus-send and gnome-keyring-daemon are installed.
    static bool toolsAvailable();

    // Empty on success, else what went wrong.
    QString start();
    // Locks the login collection, as a screen lock or a timeout would: reading it then needs an
    // unlock prompt, which nothing on the private bus can show. False when the daemon refused.
    bool lockLoginCollection();
    // Stops only the keyring daemon: the bus stays, and Secret Service calls now fail.
    void stopKeyringDaemon();
    // Stops the keyring and the bus. The bus address stays pointed at the dead private bus, so
    // nothing later in this process reaches the user's real keyring.
    void stop();

    // The temporary HOME holding the bus socket and the keyring files.
    QString home() const { return m_home.path(); }
    QString busAddress() const { return m_address; }

private:
    QProcessEnvironment environment() const;
    bool busAnswers(const QStringList &call, const QString &needle) const;

    QTemporaryDir m_home;
    QProcess m_bus;
    QProcess m_keyring;
    QString m_address;
};
