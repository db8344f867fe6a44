#pragma once

#include "dao/box/box_value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TypeRegistry;

// One entry of a box file: a key and its new value, or no value when the key was deleted.
struct BoxFrame {
    BoxKey key;
    std::optional<BoxValue> value;
};

namespace box_frame {

// Smallest possible frame: length field and checksum.
constexpr quint32 kMinLength = 8;
constexpr int kMaxTextKeyBytes = 255;

// Throws AppError for a text key longer than 255 UTF-8 bytes or a record without adapter.
QByteArray encode(const BoxFrame &frame, const TypeRegistry &registry);

struct ScanResult {
    std::vector<BoxFrame> frames;
    qsizetype validLength = 0; // bytes up to the first damaged frame, or the whole input
    QString damage;            // why reading stopped early; empty when everything was read
    // Damage followed by intact frames (found again after it): not a write torn by a crash.
    // `frames` then holds every intact frame, those after the damage too.
    bool damagedInside = false;
    qsizetype lostBytes = 0;   // bytes of the input no intact frame accounts for
    QStringList lostKeys;      // keys still readable in the damaged frames
};

// Decodes frames from the start. A torn, over-long or checksum-failing frame ends the scan
// (reported in damage). A frame with a good checksum but undecodable content (unknown type byte)
// throws BoxFormatError naming the offset: it was written that way, so cutting it would lose data.
ScanResult scan(const QByteArray &bytes, const TypeRegistry &registry);

} // namespace box_frame
