/*
 * Fills closed standard descriptors with /dev/null, remembers whether input was one of them, and
 * decodes the arguments strictly as UTF-8.
 */
#include "std_streams.h"

#include "cli_args.h"

#include <QStringDecoder>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
bool closedAtStart = false;
}

void StdStreams::guard()
{
    // Going upwards matters: with 0 and 2 closed, open() returns 0 first and then 2.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        if (fd == 0)
            closedAtStart = true;
        // open() hands out the lowest free number, which is this one.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd && opened >= 0)
            ::close(opened);
    }
}

bool StdStreams::inputClosed() { return closedAtStart; }

QStringList StdStreams::arguments(int argc, char *argv[])
{
    QStringList out;
    for (int i = 1; i < argc; ++i) {
        // A fresh decoder for each argument keeps a cut-off sequence from spilling into the next
        // one.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(QByteArrayView(argv[i], qsizetype(std::strlen(argv[i]))));
        if (decoder.hasError())
            throw UsageError(QStringLiteral("argument %1 is not UTF-8 text").arg(i));
        out << text;
    }
    return out;
}
