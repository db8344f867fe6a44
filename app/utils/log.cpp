#include "utils/log.h"

// QtInfoMsg: debug lines stay off unless QT_LOGGING_RULES (or setFilterRules) turns them on.
Q_LOGGING_CATEGORY(lcApp, "tavelle.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcConfig, "tavelle.config", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDb, "tavelle.db", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDao, "tavelle.dao", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStatistics, "tavelle.statistics", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSettings, "tavelle.settings", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFiles, "tavelle.files", QtInfoMsg)
Q_LOGGING_CATEGORY(lcArchive, "tavelle.archive", QtInfoMsg)
Q_LOGGING_CATEGORY(lcBackup, "tavelle.backup", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWebDav, "tavelle.webdav", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNetwork, "tavelle.network", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLogin, "tavelle.login", QtInfoMsg)
Q_LOGGING_CATEGORY(lcEditor, "tavelle.editor", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUi, "tavelle.ui", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCli, "tavelle.cli", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSync, "tavelle.sync", QtInfoMsg)
