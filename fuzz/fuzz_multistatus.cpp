// A WebDAV server's PROPFIND answer and its HTTP dates.
#include "app_proxy/impl/cloud/multistatus_parser.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const MultiStatus status = parseMultiStatus(bytes);
    // Refused means a reason and nothing listed.
    if (!status.ok && (status.error.isEmpty() || !status.resources.isEmpty()))
        std::abort();
    const QDateTime date = parseHttpDate(QString::fromUtf8(bytes.left(200)));
    if (date.isValid() && date.timeSpec() != Qt::UTC)
        std::abort();
    return 0;
}
