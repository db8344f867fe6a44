/*
 * Defines the tavelle.exchange logging category, with debug messages off by default.
 */
#include "exchange/exchange_log.h"

Q_LOGGING_CATEGORY(lcExchange, "tavelle.exchange", QtInfoMsg)
