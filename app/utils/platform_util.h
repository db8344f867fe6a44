#pragma once

#include <QString>

// The name of the platform the app runs on, as the service wants it.
class PlatformUtil {
public:
    // The platform's name for the service: "Android", "IOS", "Fuchsia", "Linux", "MacOS",
    // "Windows", or "" elsewhere.
    static QString getPlatform();
};
