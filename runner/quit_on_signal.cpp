/*
 * Turns SIGTERM and SIGINT into an ordinary quit of the event loop. The handler only writes a byte
 * into a socket pair; a notifier on the other end wakes the loop, which calls quit(). The pair is
 * shared by the whole process, because a signal handler can reach no object.
 */
#include "quit_on_signal.h"

#include "utils/log.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};

// Only async-signal-safe work here: the event loop reads the byte.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}
} // namespace

QuitOnSignal::QuitOnSignal(QObject *parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [] {
        char byte;
        // Read until empty: several signals before the loop wakes then make one quit. The
        // non-blocking socket ends the loop.
        while (::read(g_pipe[0], &byte, 1) > 0) {
        }
        qCDebug(lcApp).noquote() << QStringLiteral("quit on a signal");
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

QuitOnSignal::~QuitOnSignal()
{
    if (g_pipe[0] < 0)
        return;
    // Back to the default, so a signal after this point ends the process as usual.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    // The notifier goes before its descriptor is closed.
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}
