/*
 * Reads passphrases from standard input, one line per call, with echo off at a terminal.
 * readLine() holds a mutex for the whole prompt and read, which also guards the terminal state
 * that EchoOff shares with its signal handler. installStdinAsker() makes readLine() the answer to
 * questions from the encryption code and remembers in pastEnd when one found no input left.
 */
#include "passphrase_input.h"

#include "crypto/passphrase_prompt.h"
#include "utils/app_error.h"

#include <QByteArray>
#include <QMutex>
#include <QStringDecoder>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

QMutex inputMutex; // one reader at a time: the work may ask from any thread
std::atomic_bool pastEnd{false};

// The terminal's settings while echo is off, put back by a signal that ends the run, so Ctrl-C at
// the prompt does not leave the shell without echo.
termios savedTerminal;
// Of this type because the signal handler reads it while normal code may be changing it.
volatile std::sig_atomic_t echoOff = 0;
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The default action is put back before raising again, so the process still ends by the signal
// itself and its parent sees that.
extern "C" void restoreAndRaise(int sig)
{
    if (echoOff)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

class EchoOff {
public:
    EchoOff()
    {
        // Fails when standard input is no terminal; m_armed then stays false and the destructor
        // changes nothing.
        if (::tcgetattr(STDIN_FILENO, &savedTerminal) != 0)
            return;
        // The handlers go in after savedTerminal is filled and before echo goes off, so they have
        // valid settings to restore. The old ones are kept for the destructor.
        for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
            struct sigaction act = {};
            act.sa_handler = restoreAndRaise;
            sigemptyset(&act.sa_mask);
            ::sigaction(kEndingSignals[i], &act, &m_old[i]);
        }
        termios quiet = savedTerminal;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL; // the person still sees the line end
        echoOff = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        m_armed = true;
    }
    ~EchoOff()
    {
        if (!m_armed)
            return;
        // Echo comes back while the handlers are still in place; only then do the earlier ones
        // return.
        if (echoOff)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        echoOff = 0;
        for (size_t i = 0; i < std::size(kEndingSignals); ++i)
            ::sigaction(kEndingSignals[i], &m_old[i], nullptr);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    struct sigaction m_old[std::size(kEndingSignals)] = {};
    bool m_armed = false;
};

void toStderr(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

bool PassphraseInput::interactive() { return ::isatty(STDIN_FILENO) == 1; }

std::optional<QString> PassphraseInput::readLine(const QString &prompt)
{
    QMutexLocker lock(&inputMutex);
    const bool terminal = interactive();
    std::optional<EchoOff> quiet;
    if (terminal) {
        // Echo goes off before the prompt shows, so nothing typed after it can appear.
        quiet.emplace();
        toStderr(prompt);
    }
    QByteArray line;
    bool any = false;
    // One unbuffered byte at a time, so nothing after the line end is taken and the next call
    // finds the second line intact. A last line without a line end still counts.
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        any = true;
        if (c == '\n')
            break;
        line.append(c);
    }
    quiet.reset();
    // Tells the end of input from an empty line: a lone line end gives an empty string, no byte at
    // all gives nothing.
    if (!any)
        return std::nullopt;
    // Drops the carriage return of a CRLF line, which would otherwise become part of the
    // passphrase.
    if (line.endsWith('\r'))
        line.chop(1);
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(line);
    // Overwritten before the error check, so the raw bytes are cleared on the throwing path too.
    line.fill('\0');
    if (decoder.hasError())
        throw AppError(QStringLiteral("the passphrase on standard input is not UTF-8 text"));
    return text;
}

void PassphraseInput::installStdinAsker()
{
    PassphrasePrompt::install([](const QString &question) -> std::optional<QString> {
        std::optional<QString> answer = readLine(question + QStringLiteral(": "));
        // Never reset: one unanswered question is enough for askedPastEnd() to stay true for the
        // rest of the run.
        if (!answer)
            pastEnd = true;
        return answer;
    });
}

bool PassphraseInput::askedPastEnd() { return pastEnd; }
