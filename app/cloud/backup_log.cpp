/*
 * Holds the category's one definition; logging rules select it by this string.
 */
#include "cloud/backup_log.h"

Q_LOGGING_CATEGORY(lcBackup, "tavelle.backup")
