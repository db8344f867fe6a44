/*
 * Decides whether this process owns a diary folder or hands over to the one that does. The folder
 * is hashed into a key that names a lock file and a socket, and claim() tries the lock first. The
 * winner listens on the socket; a loser connects to it, sends one line and waits for one line
 * back. The lock is the sole judge of ownership, and the socket only carries the request.
 */
#include "single_instance.h"

#include "platform/process_lock.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {
const QByteArray kActivate = QByteArrayLiteral("activate\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");

QString runtimeFolder()
{
    // Private to the user (0700), so no one else can answer or squat the name.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return dir.isEmpty() ? QDir::tempPath() : dir;
}
} // namespace

QString SingleInstance::keyFor(const QString &diaryFolder)
{
    // Links resolved in the part that exists, so a folder made by the first start names the
    // same socket as before it existed.
    QString existing = QDir::cleanPath(QFileInfo(diaryFolder).absoluteFilePath());
    // Climbs to the nearest existing parent, collecting the missing names. With only /home/u
    // there, /home/u/a/b first gives "/b", then "/a/b", which is added to the resolved /home/u.
    QString rest;
    while (!QFileInfo::exists(existing) && existing != QDir::rootPath()) {
        const QFileInfo info(existing);
        rest = QLatin1Char('/') + info.fileName() + rest;
        existing = info.absolutePath();
    }
    const QString canonical = QDir::cleanPath(QFileInfo(existing).canonicalFilePath() + rest);
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex();
    // 16 hex digits keep 64 bits of the hash and a fixed length, as a Unix socket path has room
    // for only about a hundred bytes.
    return QStringLiteral("tavelle-") + QString::fromLatin1(hash.left(16));
}

SingleInstance::SingleInstance(const QString &diaryFolder, QObject *parent) : QObject(parent)
{
    const QString base = runtimeFolder() + QLatin1Char('/') + keyFor(diaryFolder);
    m_socketPath = base + QStringLiteral(".socket");
    m_lockPath = base + QStringLiteral(".lock");
}

SingleInstance::~SingleInstance()
{
    // The lock is a member, released after this body, so the socket file is gone before another
    // start can become the owner.
    if (m_server)
        m_server->close(); // removes the socket file
}

SingleInstance::Role SingleInstance::claim(int answerTimeoutMs)
{
    auto lock = std::make_unique<QLockFile>(m_lockPath);
    if (tryLockForProcess(*lock)) {
        m_lock = std::move(lock);
        return listen() ? Role::Primary : Role::Failed;
    }
    // LockFailedError means that another process holds the lock. Other errors, such as a folder
    // that can't be written, have no owner to ask.
    if (lock->error() != QLockFile::LockFailedError) {
        m_error = QStringLiteral("cannot create %1").arg(m_lockPath);
        return Role::Failed;
    }
    return askPrimary(answerTimeoutMs) ? Role::Secondary : Role::Failed;
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock means no live owner: a socket file left here is from a crash.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath)) {
        m_error = QStringLiteral("cannot listen on %1: %2").arg(m_socketPath, m_server->errorString());
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (!peer->canReadLine())
                    return;
                // The line may arrive in pieces, so nothing happens until it is whole. Any other
                // line is dropped without an answer.
                if (peer->readLine() == kActivate) {
                    emit activationRequested();
                    peer->write(kAnswer);
                }
                peer->disconnectFromServer();
            });
        }
    });
    return true;
}

bool SingleInstance::askPrimary(int answerTimeoutMs)
{
    // The owner may have just taken the lock and not be listening yet: keep trying a while.
    const QDeadlineTimer deadline(answerTimeoutMs);
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(500))
            break;
        // Checked only after a failed attempt, so even a timeout of 0 tries once.
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("another Tavelle holds this diary but does not answer on %1").arg(m_socketPath);
            return false;
        }
        QThread::msleep(100);
    }
    socket.write(kActivate);
    socket.flush();
    while (!socket.canReadLine()) {
        // One deadline covers both phases: if connecting took 4 s of 30 s, 26 s are left for the
        // answer.
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            m_error = QStringLiteral("the running Tavelle did not answer");
            return false;
        }
    }
    return socket.readLine() == kAnswer;
}
