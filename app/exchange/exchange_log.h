#pragma once

#include <QLoggingCategory>

// tavelle.exchange: imports from other diaries and exports (counts and file names, never a note's text).
Q_DECLARE_LOGGING_CATEGORY(lcExchange)
