/*
 * Sets up real Apache and nginx WebDAV servers on loopback ports, with configuration, accounts,
 * logs and data inside a temporary folder. Each server's start() picks a port, prepares folders
 * and password files, writes the configuration and passes the command to the shared launch(),
 * which waits until the port accepts connections. The account getters build their URLs from that
 * port, so they are useful only after a start. The combined class starts both servers and maps
 * test row names to accounts.
 */
#include "support/webdav_servers.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <unistd.h>

namespace {

// Port 0 makes the system choose a free port. The probe closes when the function returns, which
// leaves the number for the server to bind; 0 means that listening failed.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool writeText(const QString &path, const QString &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(text.toUtf8());
    return true;
}

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // True only if the program ended by itself within ten seconds with exit code 0; one that could
    // not be started also gives false.
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString readText(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as empty text, so asking for a log before the server has
    // created it is harmless.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

DavTestServer::DavTestServer()
{
    // The worker user must reach the data folders through the temporary directory (0700 by default).
    QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ReadGroup | QFile::ExeGroup
                                            | QFile::ReadOther | QFile::ExeOther);
    // Both server configurations put their pid file in this folder, so it must exist before either
    // starts.
    QDir(m_dir.path()).mkpath(QStringLiteral("run"));
}

DavTestServer::~DavTestServer() { stop(); }

bool DavTestServer::runningAsRoot() { return ::geteuid() == 0; }

void DavTestServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks politely first, so the server can shut down its workers, and kills it only after ten
    // seconds.
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString DavTestServer::errorLog() const { return readText(m_errorLogPath); }

QStringList DavTestServer::accessLog() const
{
    return readText(m_accessLogPath).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Creates a folder the server's workers can write to and returns its full path. Started as root,
// the servers run their workers as www-data, so ownership must change; otherwise they run as the
// current user, who already owns the folder. For a nested name such as "tmp/body" only the last
// folder changes owner.
QString DavTestServer::makeDataDir(const QString &name)
{
    const QString path = m_dir.filePath(name);
    QDir().mkpath(path);
    if (runningAsRoot())
        run(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("www-data:"), path});
    return path;
}

QString DavTestServer::restart()
{
    // Pins the current port for the coming start(), so account URLs handed out earlier stay valid.
    // The pin is cleared afterwards, and a later plain start() chooses a new port.
    m_fixedPort = m_port;
    stop();
    const QString error = start();
    m_fixedPort = 0;
    return error;
}

QString DavTestServer::launch(const QString &program, const QStringList &arguments)
{
    // Output goes to a file: a full pipe would stall the server.
    m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("stdout.log")));
    // Both streams share one file, so standard error has to append; truncating would wipe what
    // standard output wrote. Standard output starts the file afresh at each launch.
    m_process.setStandardErrorFile(m_dir.filePath(QStringLiteral("stdout.log")), QIODevice::Append);
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(10000))
        return program + QStringLiteral(" did not start: ") + m_process.errorString();
    // A started process is not yet a listening one, so readiness means an accepted connection.
    // Each round waits up to 200 ms for it and then sleeps 50 ms, within 15 seconds overall.
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (m_process.state() != QProcess::Running)
            return program + QStringLiteral(" exited: ") + readText(m_dir.filePath(QStringLiteral("stdout.log")))
                 + errorLog();
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (socket.waitForConnected(200))
            return {};
        QThread::msleep(50);
    }
    // Leaves no half-started server behind when the port never opened.
    stop();
    return program + QStringLiteral(" did not open port %1: ").arg(m_port) + errorLog();
}

// Tests the same fixed paths that start() and its configuration use, so a server installed
// elsewhere counts as unavailable.
bool ApacheDavServer::available()
{
    return QFile::exists(QStringLiteral("/usr/sbin/apache2"))
        && QFile::exists(QStringLiteral("/usr/lib/apache2/modules/mod_dav_fs.so"))
        && !QStandardPaths::findExecutable(QStringLiteral("htpasswd")).isEmpty();
}

QString ApacheDavServer::start()
{
    if (!available())
        return QStringLiteral("apache2 with mod_dav and htpasswd are not installed");
    const QString d = root();
    // The pinned port is nonzero only during restart().
    m_port = m_fixedPort ? m_fixedPort : freePort();
    // These must name the same files as ErrorLog and CustomLog in the configuration below, because
    // the log getters read them by path.
    m_errorLogPath = d + QStringLiteral("/error.log");
    m_accessLogPath = d + QStringLiteral("/access.log");
    makeDataDir(QStringLiteral("data-digest"));
    makeDataDir(QStringLiteral("data-basic"));
    // Holds the DAV lock database, which the workers write, so it needs the same ownership as the
    // data.
    makeDataDir(QStringLiteral("lock"));

    // A digest password file stores the MD5 of "user:realm:password". The realm "diary" must equal
    // AuthName below, and the user and password must match digest(); changing one alone makes
    // every login fail.
    const QByteArray ha1 = QCryptographicHash::hash("alice:diary:s3cret", QCryptographicHash::Md5).toHex();
    if (!writeText(d + QStringLiteral("/users.digest"), QStringLiteral("alice:diary:%1\n").arg(QString::fromLatin1(ha1))))
        return QStringLiteral("cannot write users.digest");
    // -b takes the password from the command line instead of prompting, and -c creates the file
    // anew, so a restart does not trip over the old one.
    if (!run(QStringLiteral("htpasswd"), {QStringLiteral("-bc"), d + QStringLiteral("/users.basic"),
                                          QStringLiteral("bob"), QStringLiteral("hunter2")}))
        return QStringLiteral("htpasswd failed");

    // One name yields both halves of a line: "alias" becomes "LoadModule alias_module
    // /usr/lib/apache2/modules/mod_alias.so".
    QString modules;
    for (const char *m : {"mpm_event", "authn_core", "authn_file", "authz_core", "authz_user", "auth_basic",
                          "auth_digest", "alias", "dav", "dav_fs"})
        modules += QStringLiteral("LoadModule %1_module /usr/lib/apache2/modules/mod_%1.so\n").arg(QLatin1String(m));
    // Each arg() fills the lowest numbered marker left, so the calls must keep the order folder,
    // port, modules, user lines, nonce lifetime. Log codes such as %h and %b have no digit after
    // the percent sign and stay as they are. Access is denied for the whole file system and opened
    // again only for the two aliased folders, each with its own login scheme.
    QString conf = QStringLiteral(R"(ServerRoot "%1"
ServerName 127.0.0.1
Listen 127.0.0.1:%2
PidFile "%1/run/httpd.pid"
DefaultRuntimeDir "%1/run"
ErrorLog "%1/error.log"
LogFormat "%h %u \"%r\" %>s %b %{Content-Length}i" short
CustomLog "%1/access.log" short
%3%4
DAVLockDB "%1/lock/DAVLock"
DocumentRoot "%1/run"
<Directory />
  Require all denied
</Directory>
Alias /digest "%1/data-digest"
<Directory "%1/data-digest">
  Dav On
  AuthType Digest
  AuthName "diary"
  AuthDigestDomain /digest/
  AuthDigestProvider file
  AuthDigestNonceLifetime %5
  AuthUserFile "%1/users.digest"
  Require valid-user
</Directory>
Alias /basic "%1/data-basic"
<Directory "%1/data-basic">
  Dav On
  AuthType Basic
  AuthName "diary-basic"
  AuthBasicProvider file
  AuthUserFile "%1/users.basic"
  Require valid-user
</Directory>
)")
                       .arg(d)
                       .arg(m_port)
                       .arg(modules)
                       .arg(runningAsRoot() ? QStringLiteral("User www-data\nGroup www-data\n") : QString())
                       .arg(m_nonceLifetime);
    if (!writeText(d + QStringLiteral("/httpd.conf"), conf))
        return QStringLiteral("cannot write httpd.conf");
    // FOREGROUND keeps Apache as the direct child; if it detached, m_process would see an exit and
    // stop() could not end the server.
    return launch(QStringLiteral("/usr/sbin/apache2"),
                  {QStringLiteral("-f"), d + QStringLiteral("/httpd.conf"), QStringLiteral("-d"), d,
                   QStringLiteral("-DFOREGROUND")});
}

DavAccount ApacheDavServer::digest() const
{
    return {QStringLiteral("http://127.0.0.1:%1/digest/").arg(m_port), QStringLiteral("alice"),
            QStringLiteral("s3cret"), root() + QStringLiteral("/data-digest")};
}

DavAccount ApacheDavServer::basic() const
{
    return {QStringLiteral("http://127.0.0.1:%1/basic/").arg(m_port), QStringLiteral("bob"),
            QStringLiteral("hunter2"), root() + QStringLiteral("/data-basic")};
}

bool NginxDavServer::available()
{
    return QFile::exists(QStringLiteral("/usr/sbin/nginx"))
        && QFile::exists(QStringLiteral("/usr/lib/nginx/modules/ngx_http_dav_ext_module.so"))
        && !QStandardPaths::findExecutable(QStringLiteral("htpasswd")).isEmpty();
}

QString NginxDavServer::start()
{
    if (!available())
        return QStringLiteral("nginx with libnginx-mod-http-dav-ext and htpasswd are not installed");
    const QString d = root();
    m_port = m_fixedPort ? m_fixedPort : freePort();
    m_errorLogPath = d + QStringLiteral("/error.log");
    m_accessLogPath = d + QStringLiteral("/access.log");
    makeDataDir(QStringLiteral("www/dav"));
    QDir(d).mkpath(QStringLiteral("www"));
    // One folder for each *_temp_path in the configuration, so nginx keeps its temporary files
    // here and its workers can write them.
    for (const char *t : {"body", "proxy", "fastcgi", "uwsgi", "scgi"})
        makeDataDir(QStringLiteral("tmp/") + QLatin1String(t));
    // The space in the password needs no quoting, because arguments go to the program as a list
    // and not through a shell.
    if (!run(QStringLiteral("htpasswd"), {QStringLiteral("-bc"), d + QStringLiteral("/users.basic"),
                                          QStringLiteral("carol"), QStringLiteral("p4ss word")}))
        return QStringLiteral("htpasswd failed");
    // The module has to be loaded before the blocks that use its directives. With "daemon off"
    // nginx stays the direct child that stop() ends. The root plus the location gives the folder,
    // so /dav/a.txt is stored as www/dav/a.txt, the place account() reports. A body size of 0
    // lifts the upload limit.
    const QString conf = QStringLiteral(R"(load_module /usr/lib/nginx/modules/ngx_http_dav_ext_module.so;
%3worker_processes 1;
daemon off;
pid %1/run/nginx.pid;
error_log %1/error.log info;
events { worker_connections 64; }
http {
  access_log %1/access.log;
  client_body_temp_path %1/tmp/body;
  proxy_temp_path %1/tmp/proxy;
  fastcgi_temp_path %1/tmp/fastcgi;
  uwsgi_temp_path %1/tmp/uwsgi;
  scgi_temp_path %1/tmp/scgi;
  server {
    listen 127.0.0.1:%2;
    root %1/www;
    location /dav/ {
      dav_methods PUT DELETE MKCOL COPY MOVE;
      dav_ext_methods PROPFIND OPTIONS;
      create_full_put_path on;
      client_max_body_size 0;
      auth_basic "diary";
      auth_basic_user_file %1/users.basic;
    }
  }
}
)")
                             .arg(d)
                             .arg(m_port)
                             .arg(runningAsRoot() ? QStringLiteral("user www-data;\n") : QString());
    if (!writeText(d + QStringLiteral("/nginx.conf"), conf))
        return QStringLiteral("cannot write nginx.conf");
    // -e names the error log for messages from before the configuration is read; without it nginx
    // would try its built-in path.
    return launch(QStringLiteral("/usr/sbin/nginx"), {QStringLiteral("-c"), d + QStringLiteral("/nginx.conf"),
                                                     QStringLiteral("-p"), d, QStringLiteral("-e"),
                                                     d + QStringLiteral("/error.log")});
}

DavAccount NginxDavServer::account() const
{
    return {QStringLiteral("http://127.0.0.1:%1/dav/").arg(m_port), QStringLiteral("carol"),
            QStringLiteral("p4ss word"), root() + QStringLiteral("/www/dav")};
}

QString DavServers::missing()
{
    if (ApacheDavServer::available() && NginxDavServer::available())
        return QString();
    return QStringLiteral("apache2 (mod_dav) and nginx (dav-ext) are needed: scripts/install-deps.sh");
}

QString DavServers::start()
{
    // Stops at the first failure, so nginx is not tried when Apache fails. If nginx fails, Apache
    // keeps running until it is stopped or destroyed.
    for (DavTestServer *s : std::initializer_list<DavTestServer *>{&apache, &nginx})
        if (const QString error = s->start(); !error.isEmpty())
            return error;
    return QString();
}

void DavServers::addRows()
{
    QTest::addColumn<QString>("server");
    QTest::newRow("apache-digest") << QStringLiteral("apache-digest");
    QTest::newRow("apache-basic") << QStringLiteral("apache-basic");
    // The row is labelled "nginx-basic" but its value is "nginx"; account() is meant to receive
    // the value, not the label.
    QTest::newRow("nginx-basic") << QStringLiteral("nginx");
}

DavAccount DavServers::account(const QString &server) const
{
    if (server == QLatin1String("apache-digest"))
        return apache.digest();
    if (server == QLatin1String("apache-basic"))
        return apache.basic();
    // Any name other than the two Apache ones ends here, so a misspelt name selects nginx and does
    // not report an error.
    return nginx.account();
}
