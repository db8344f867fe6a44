#pragma once

#include "sync/sync_revision.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class QSqlDatabase;

// The sync's bookkeeping inside note.db, in tables of its own beside `note` and `category` (whose
// layout stays as it is): each record's global id and the version this machine last sent or
// took, the versions known, the sequence read from each other machine, the pictures on the
// server. Triggers count every local write of a row, whoever makes it (the app, the command line,
// a restore), so nothing changed between two syncs is missed. Everything here runs on the
// database thread; each function that writes is one transaction.
namespace sync_store {

struct State {
    QString device;              // this machine's log on the server
    qint64 ownSeq = 0;           // the last batch of it known to be on the server
    QHash<QString, qint64> seen; // other machines' logs: the last batch taken in
    qint64 lastSyncMs = 0;
    QString setKey;              // the key id of the set last synced with; empty for a plain one
};

// Creates the tables and triggers when missing (every existing row then counts as changed) and
// answers the state. After a restore replaced the tables, the diary joins afresh under a new
// device: records whose rows the restore took away are forgotten, never sent as deletions, and
// every machine's log is read again from its start.
State open(QSqlDatabase &db);
// Starts a new log for this machine (the server lost the old one): everything is sent again.
State restartLog(QSqlDatabase &db);
// Starts a new log in the set of `setKey` (a set encrypted, decrypted or keyed anew) and reads
// every other machine's log again.
State joinSet(QSqlDatabase &db, const QString &setKey);
// When the last sync ended well (0: never); reads nothing when the tables are missing.
qint64 lastSyncMs(QSqlDatabase &db);
void setLastSync(QSqlDatabase &db, qint64 ms);

// A local change to send, its id not computed yet (its pictures are hashed first).
struct Outgoing {
    SyncRevision revision; // assets named, their hashes still empty
    qint64 localId = 0;
    qint64 changes = 0;    // the write count seen; a write after it keeps the record changed
};
// Records changed since they were last sent, categories first, deletions last; about `limit` of
// them (the rest waits for the next call, once these are marked sent).
QList<Outgoing> collect(QSqlDatabase &db, const QString &device, int limit);
// After the batch holding `sent` is on the server as `seq` of this machine's log.
void markSent(QSqlDatabase &db, const QList<Outgoing> &sent, qint64 seq);
// How many records wait to be sent.
qint64 changedCount(QSqlDatabase &db);
void markAssetSent(QSqlDatabase &db, const QString &hash);
bool assetSent(QSqlDatabase &db, const QString &hash);

struct Applied {
    QList<qint64> noteIds; // rows written or deleted
    int received = 0;      // notes inserted, changed or deleted
    int conflicts = 0;
    QStringList conflictTitles;
};
// Takes in batch `seq` of `device`'s log. `pictureName` answers the local file name a received
// picture was stored under (it may differ from the sender's when that name was taken).
Applied apply(QSqlDatabase &db, const QList<SyncRevision> &batch, const QString &device, qint64 seq,
              const std::function<QString(const QString &name, const QString &hash)> &pictureName);
// A batch of this machine's own log found on the server but not recorded here (a sync cut off
// between sending it and recording it): its versions are taken as sent.
void absorbOwn(QSqlDatabase &db, const QList<SyncRevision> &batch, qint64 seq);

} // namespace sync_store
