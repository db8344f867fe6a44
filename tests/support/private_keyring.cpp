#include "support/private_keyring.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#ifdef Q_OS_LINUX
#include <dlfcn.h>
#endif

namespace {
// A session bus without service directories: nothing is auto-started behind the test's back
// (the system's service file would launch a second, locked keyring).
const char *const kBusConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// GDBus ends the whole process with SIGTERM when the bus closes its shared session connection
// (the default for that connection). The private bus stops before this process ends, so switch that
// off on the very connection libsecret will share, and keep it referenced so it stays the shared one.
void keepProcessWhenBusCloses()
{
#ifdef Q_OS_LINUX
    void *gio = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!gio)
        return;
    using BusGetSync = void *(*)(int busType, void *cancellable, void **error);
    using SetExitOnClose = void (*)(void *connection, int exitOnClose);
    auto busGetSync = reinterpret_cast<BusGetSync>(dlsym(gio, "g_bus_get_sync"));
    auto setExitOnClose = reinterpret_cast<SetExitOnClose>(dlsym(gio, "g_dbus_connection_set_exit_on_close"));
    if (!busGetSync || !setExitOnClose)
        return;
    const int sessionBus = 2; // G_BUS_TYPE_SESSION
    if (void *connection = busGetSync(sessionBus, nullptr, nullptr))
        setExitOnClose(connection, 0);
#endif
}

void stopProcess(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}
} // namespace

PrivateKeyring::PrivateKeyring() = default;

PrivateKeyring::~PrivateKeyring() { stop(); }

bool PrivateKeyring::toolsAvailable()
{
    for (const char *tool : {"dbus-daemon", "dbus-send", "gnome-keyring-daemon"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    return true;
}

QProcessEnvironment PrivateKeyring::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString h = home();
    env.insert("HOME", h);
    env.insert("XDG_DATA_HOME", h + "/.local/share");
    env.insert("XDG_CONFIG_HOME", h + "/.config");
    env.insert("XDG_CACHE_HOME", h + "/.cache");
    env.insert("XDG_RUNTIME_DIR", h + "/run");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    if (!m_address.isEmpty())
        env.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
    return env;
}

// Runs one dbus-send call on the private bus and looks for `needle` in its reply.
bool PrivateKeyring::busAnswers(const QStringList &call, const QString &needle) const
{
    QProcess send;
    send.setProcessEnvironment(environment());
    send.start("dbus-send", QStringList{"--bus=" + m_address, "--print-reply"} + call);
    if (!send.waitForFinished(10000) || send.exitCode() != 0)
        return false;
    return QString::fromUtf8(send.readAllStandardOutput()).contains(needle);
}

QString PrivateKeyring::start()
{
    if (!m_home.isValid())
        return QStringLiteral("cannot create a temporary HOME");
    const QString h = home();
    QDir().mkpath(h + "/run");
    QFile::setPermissions(h + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(h + "/.local/share");

    QFile config(h + "/bus.conf");
    if (!config.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write the bus configuration");
    config.write(QString::fromLatin1(kBusConfig).arg(h + "/bus").toUtf8());
    config.close();

    m_bus.setProcessEnvironment(environment());
    m_bus.start("dbus-daemon", {"--config-file=" + config.fileName(), "--print-address=1", "--nofork"});
    if (!m_bus.waitForStarted(10000))
        return QStringLiteral("dbus-daemon did not start: ") + m_bus.errorString();
    const QDeadlineTimer busDeadline(20000);
    while (!m_bus.canReadLine() && !busDeadline.hasExpired() && m_bus.state() == QProcess::Running)
        m_bus.waitForReadyRead(500);
    m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    if (m_address.isEmpty())
        return QStringLiteral("dbus-daemon printed no address: ") + QString::fromUtf8(m_bus.readAllStandardError());

    m_keyring.setProcessEnvironment(environment());
    m_keyring.start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
    if (!m_keyring.waitForStarted(10000))
        return QStringLiteral("gnome-keyring-daemon did not start: ") + m_keyring.errorString();
    // --unlock reads the login keyring's password from standard input up to its end.
    // There is no event loop here: push the bytes out before closing.
    m_keyring.write("x");
    m_keyring.waitForBytesWritten(10000);
    m_keyring.closeWriteChannel();

    // Ready once the daemon owns its name and offers the unlocked login collection. Asking the bus
    // daemon first never activates anything.
    const QDeadlineTimer deadline(30000);
    bool ready = false;
    while (!ready && !deadline.hasExpired() && m_keyring.state() == QProcess::Running) {
        ready = busAnswers({"--dest=org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                            "string:org.freedesktop.secrets"},
                           "boolean true") &&
                busAnswers({"--dest=org.freedesktop.secrets", "/org/freedesktop/secrets",
                            "org.freedesktop.DBus.Properties.Get", "string:org.freedesktop.Secret.Service",
                            "string:Collections"},
                           "/collection/login");
        if (!ready)
            QThread::msleep(100);
    }
    if (!ready)
        return QStringLiteral("gnome-keyring-daemon did not come up: ") +
               QString::fromUtf8(m_keyring.readAllStandardError());

    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    keepProcessWhenBusCloses();
    return QString();
}

bool PrivateKeyring::lockLoginCollection()
{
    return busAnswers({"--dest=org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service.Lock",
                       "array:objpath:/org/freedesktop/secrets/collection/login"},
                      "/collection/login");
}

void PrivateKeyring::stopKeyringDaemon() { stopProcess(m_keyring); }

void PrivateKeyring::stop()
{
    stopProcess(m_keyring);
    stopProcess(m_bus);
}
