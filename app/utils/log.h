#pragma once

#include <QLoggingCategory>

// One category per subsystem. Their lines are debug level and off unless asked for:
//   QT_LOGGING_RULES="tavelle.*.debug=true"        (everything)
//   QT_LOGGING_RULES="tavelle.db.debug=true"       (one subsystem)
// Warnings are on. Lines go to standard error through Qt's message handler. Never log a password,
// a sign value or a note's text: ids, lengths and counts say enough.
Q_DECLARE_LOGGING_CATEGORY(lcApp)        // tavelle.app: start-up, quit
Q_DECLARE_LOGGING_CATEGORY(lcConfig)     // tavelle.config: build settings and their overrides
Q_DECLARE_LOGGING_CATEGORY(lcDb)         // tavelle.db: the database file and its worker
Q_DECLARE_LOGGING_CATEGORY(lcDao)        // tavelle.dao: note and category reads and writes
Q_DECLARE_LOGGING_CATEGORY(lcStatistics) // tavelle.statistics: the statistics reads
Q_DECLARE_LOGGING_CATEGORY(lcSettings)   // tavelle.settings: the settings boxes, the credential store
Q_DECLARE_LOGGING_CATEGORY(lcFiles)      // tavelle.files: pictures, covers, copies into the assets folder
Q_DECLARE_LOGGING_CATEGORY(lcArchive)    // tavelle.archive: zip and unzip
Q_DECLARE_LOGGING_CATEGORY(lcBackup)     // tavelle.backup: backup and restore chains
Q_DECLARE_LOGGING_CATEGORY(lcWebDav)     // tavelle.webdav: the WebDAV client and card
Q_DECLARE_LOGGING_CATEGORY(lcNetwork)    // tavelle.network: the online service client
Q_DECLARE_LOGGING_CATEGORY(lcLogin)      // tavelle.login: the signed-in user
Q_DECLARE_LOGGING_CATEGORY(lcEditor)     // tavelle.editor: the note editor and its pickers
Q_DECLARE_LOGGING_CATEGORY(lcUi)         // tavelle.ui: pages, lists, titles, shared controls
Q_DECLARE_LOGGING_CATEGORY(lcCli)        // tavelle.cli: the command line
Q_DECLARE_LOGGING_CATEGORY(lcSync)       // tavelle.sync: two-way sync through WebDAV
