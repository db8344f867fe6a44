/*
 * Holds the one process-wide Platform in a function-local static; install() must come before
 * instance(), which throws std::logic_error while the slot is empty.
 */
#include "platform/platform.h"

#include <stdexcept>

namespace {
std::unique_ptr<Platform> &slot()
{
    static std::unique_ptr<Platform> p;
    return p;
}
} // namespace

Platform &Platform::instance()
{
    if (!slot())
        throw std::logic_error("platform services are not registered");
    return *slot();
}

bool Platform::isInstalled() { return slot() != nullptr; }

void Platform::install(std::unique_ptr<Platform> platform) { slot() = std::move(platform); }
