#pragma once

#include <QStringList>

// Checks on pictures chosen in a file chooser.
class PictureUtil {
public:
    PictureUtil() = delete;

    // True when a file-chooser answer is exactly one usable picture. The check is on the name's
    // ending only: "png" and "jpg" are matched without the dot, so "scanpng" passes too.
    static bool isPickerPicture(const QStringList &chosen);
};
