#pragma once

#include <QString>

// The address of `path` on the configured service; throws AppError (the one-line "no service"
// message) when none is configured.
QString serviceAddress(const QString &path);
