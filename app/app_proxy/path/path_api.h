#pragma once

#include <QString>

// The folders the backup format converter works with; an interface so it can be given others.
class PathApi {
public:
    virtual ~PathApi() = default;

    // Where a downloaded archive is stored before unpacking (ends in "/").
    virtual QString getLocalPath() const = 0;
    // The assets folder that picture references resolve against (ends in "/").
    virtual QString getAssetPath() const = 0;
    // Where an archive is unpacked (ends in "/").
    virtual QString getUnzipPath() const = 0;
};
