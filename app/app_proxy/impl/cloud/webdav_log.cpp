/*
 * Gives the declared logging category its single definition and the name that filter rules match.
 */
#include "app_proxy/impl/cloud/webdav_log.h"

Q_LOGGING_CATEGORY(lcWebDav, "tavelle.webdav")
