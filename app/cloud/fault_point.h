#pragma once

#include <functional>

// Named places in the backup and restore work where tests make the work fail, to show that
// every failure leaves the diary as it was. Unset in the app; a hook throws to fail. A test that
// runs the program as a child process sets TAVELLE_FAULT_EXIT to a place's name instead: the
// process then ends there at once, as if it were killed.
namespace FaultPoint {
void hit(const char *stage);
void setHook(std::function<void(const char *stage)> hook);
} // namespace FaultPoint
