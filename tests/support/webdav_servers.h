#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Real WebDAV servers for tests, each on its own free port of 127.0.0.1 with its own configuration,
// logs and data folders under a temporary directory; nothing of the system's configuration is used.
// start() answers "" when the server is up, else why not (the test then skips or fails).

struct DavAccount {
    QString url;      // the WebDAV address, ending in "/"
    QString user;
    QString password;
    QString dataDir;  // the local folder that `url` serves
};

class DavTestServer {
public:
    virtual ~DavTestServer();
    virtual QString start() = 0;
    // Stops the server (the port is then closed: "server down").
    void stop();
    // Starts it again on the same port, with the data it held.
    QString restart();
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    quint16 port() const { return m_port; }
    QString root() const { return m_dir.path(); }
    // The server's own error log, for failure messages.
    QString errorLog() const;
    // The access log lines so far ("%h %u \"%r\" %>s %b %{Content-Length}i" for Apache: the last
    // field is the request body's length, "-" without one; nginx's combined format).
    QStringList accessLog() const;

protected:
    DavTestServer();
    QString launch(const QString &program, const QStringList &arguments);
    // Creates data folders owned by the worker user when running as root.
    QString makeDataDir(const QString &name);
    static bool runningAsRoot();

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    quint16 m_fixedPort = 0; // set by restart()
    QString m_errorLogPath;
    QString m_accessLogPath;
};

// Apache httpd with mod_dav: /digest/ behind Digest authentication (alice), /basic/ behind Basic
// (bob). Digest nonces live `nonceLifetimeSeconds`, so a test can meet a stale=true challenge.
class ApacheDavServer : public DavTestServer {
public:
    explicit ApacheDavServer(int nonceLifetimeSeconds = 300) : m_nonceLifetime(nonceLifetimeSeconds) {}
    static bool available();
    QString start() override;
    DavAccount digest() const;
    DavAccount basic() const;

private:
    int m_nonceLifetime;
};

// nginx with its DAV modules (dav + dav-ext) behind Basic authentication (carol) at /dav/.
class NginxDavServer : public DavTestServer {
public:
    static bool available();
    QString start() override;
    DavAccount account() const;
};

// The servers the WebDAV tests run each case against: Apache with Digest and with Basic
// authentication, and nginx with Basic. A test adds the data column "server" with addRows() and
// takes the row's account with account().
class DavServers {
public:
    // Why the servers cannot run here ("" when they can): the test then skips.
    static QString missing();
    // "" once both are up, else why not.
    QString start();
    // Rows "apache-digest", "apache-basic" and "nginx-basic" of the column "server".
    static void addRows();
    DavAccount account(const QString &server) const;

    ApacheDavServer apache;
    NginxDavServer nginx;
};
