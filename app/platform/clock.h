#pragma once

#include <QtGlobal>

// Now in ms since the Unix epoch: the platform's clock when registered, else the system clock.
qint64 nowMs();
