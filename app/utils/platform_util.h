#pragma once

#include <QString>

class PlatformUtil {
public:
    // The platform's name for the service: "Android", "IOS", "Fuchsia", "Linux", "MacOS",
    // "Windows", or "" elsewhere.
    static QString getPlatform();
};
