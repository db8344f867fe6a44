#pragma once

#include <QLoggingCategory>

// The WebDAV client and the WebDAV card. Lines carry paths and statuses, never the password.
Q_DECLARE_LOGGING_CATEGORY(lcWebDav)
