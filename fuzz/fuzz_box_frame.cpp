// The settings boxes' frame decoder: any bytes a damaged or hostile box file can hold.
#include "dao/box/box_codec.h"
#include "dao/box/box_frame.h"
#include "dao/box/type_registry.h"
#include "dao/box/user_adapter.h"
#include "dao/box/webdav_adapter.h"
#include "utils/app_error.h"

#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <zlib.h>

namespace {
const TypeRegistry &registry()
{
    static TypeRegistry *r = [] {
        auto *reg = new TypeRegistry;
        reg->registerAdapter(std::make_unique<UserAdapter>());
        reg->registerAdapter(std::make_unique<WebdavAdapter>());
        return reg;
    }();
    return *r;
}

// The file of the input. The first byte picks how it is read: odd, the rest is the file as it is;
// even, the rest is a list of frame bodies (a length byte before each) that get a right length and
// checksum, so the fuzzer reaches the value decoder instead of failing checksums.
QByteArray fileOf(const uint8_t *data, size_t size)
{
    if (size == 0)
        return {};
    if (data[0] & 1)
        return QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QByteArray file;
    for (size_t pos = 1; pos < size;) {
        const size_t length = std::min<size_t>(data[pos], size - pos - 1);
        const QByteArray body(reinterpret_cast<const char *>(data + pos + 1), qsizetype(length));
        pos += 1 + length;
        char head[4];
        qToLittleEndian(quint32(body.size() + 8), head);
        QByteArray frame = QByteArray(head, 4) + body;
        char crc[4];
        qToLittleEndian(quint32(crc32(0L, reinterpret_cast<const Bytef *>(frame.constData()), uInt(frame.size()))), crc);
        file += frame + QByteArray(crc, 4);
    }
    return file;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fileOf(data, size);
    box_frame::ScanResult scan;
    try {
        scan = box_frame::scan(bytes, registry());
    } catch (const BoxFormatError &) {
        return 0; // a frame with a good checksum and undecodable content: refused by design
    }
    if (scan.validLength < 0 || scan.validLength > bytes.size() || scan.lostBytes < 0 || scan.lostBytes > bytes.size())
        std::abort();
    // What was read must write back to frames that read the same again.
    QByteArray again;
    for (const BoxFrame &frame : scan.frames) {
        try {
            again += box_frame::encode(frame, registry());
        } catch (const AppError &) {
            return 0;
        }
    }
    const box_frame::ScanResult reread = box_frame::scan(again, registry());
    if (reread.frames.size() != scan.frames.size() || !reread.damage.isEmpty())
        std::abort();
    return 0;
}
