/*
 * Keeps the diary's sync bookkeeping in SQLite tables beside its notes and categories: which rows
 * changed, which version a row stands at and how far other machines' logs were read. Triggers
 * count writes to the rows; collect() turns counted rows into versions to send, and markSent()
 * takes the sent count off again. apply() brings in other machines' versions and takes, merges or
 * copies them by their ancestry. open() must come first, since it makes the tables and triggers
 * the rest relies on. Rows, records and log positions change inside one transaction, so a failure
 * leaves them in step.
 */
#include "sync/sync_store.h"

#include "dao/database/db_worker.h"
#include "utils/text_merge.h"
#include "utils/app_error.h"
#include "utils/log.h"

#include <QDateTime>
#include <QSet>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <deque>
#include <optional>
#include <unordered_map>

namespace sync_store {
namespace {

// The values are stored in sync_record.kind, written out as 0 and 1 in collect()'s cleanup, and
// sorted on there to put categories first, so they must keep their numbers.
enum RecordKind { NoteKind = 0, CategoryKind = 1 };

// Milliseconds since 1970 inside SQL: 2440587.5 is the Julian day on which the Unix epoch starts.
// Half a day after it, julianday is 2440588.0, and 0.5 * 86400000 gives 43200000.
const char *const kNowMs = "CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER)";

// The record is made without a conflict clause: a trigger's own clause gives way to the writing
// statement's (the note writes are UPDATE OR FAIL), so INSERT OR IGNORE would fail the write.
// Made anew at every open, so a diary always has the current form.
QStringList trigger(const char *name, const char *event, const char *table, int kind)
{
    // The first statement makes a record with changes = 0 when there is none and the second raises
    // it, so a new row ends at 1 and a later write at 2. The sync's own writes are counted too,
    // which settle() puts right.
    return {QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(name)),
            QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 BEGIN "
                           "INSERT INTO sync_record (kind, localId) SELECT %4, NEW.id WHERE NOT EXISTS "
                           "(SELECT 1 FROM sync_record WHERE kind = %4 AND localId = NEW.id); "
                           "UPDATE sync_record SET changes = changes + 1, editedAt = %5 WHERE kind = %4 AND localId = NEW.id; "
                           "END")
                .arg(QLatin1String(name), QLatin1String(event), QLatin1String(table))
                .arg(kind)
                .arg(QLatin1String(kNowMs))};
}

QStringList schema()
{
    // In sync_record, `uid` is the global id, `rev` the version the row stands at, `base` that
    // version's fields as JSON, and `changes` the writes not sent yet. sync_rev holds the parents
    // of known versions, sync_seen the last batch read per device, sync_asset the hashes of
    // pictures on the server, and sync_gone the purged records. SQLite counts NULLs as distinct in
    // a unique index, so many records can wait without a uid.
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS sync_meta (key TEXT PRIMARY KEY, value TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS sync_record (kind INTEGER NOT NULL, localId INTEGER NOT NULL, "
                       "uid TEXT, rev TEXT, base TEXT, changes INTEGER NOT NULL DEFAULT 0, editedAt INTEGER NOT NULL "
                       "DEFAULT 0, PRIMARY KEY (kind, localId))"),
        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS sync_record_uid ON sync_record (uid)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS sync_record_changed ON sync_record (changes) WHERE changes > 0"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS sync_rev (rev TEXT PRIMARY KEY, parents TEXT NOT NULL) WITHOUT ROWID"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS sync_seen (device TEXT PRIMARY KEY, seq INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS sync_asset (hash TEXT PRIMARY KEY) WITHOUT ROWID"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS sync_gone (uid TEXT PRIMARY KEY, rev TEXT)"),
    };
}

// A deleted row only marks its record (there is no row left to make one for): a sync then finds
// purges among the changed records alone, without scanning every record.
QStringList deleteTrigger(const char *name, const char *table, int kind)
{
    // The record stays behind without its row, and that is how collect() recognises a purge.
    return {QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(name)),
            QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN "
                           "UPDATE sync_record SET changes = changes + 1 WHERE kind = %3 AND localId = OLD.id; END")
                .arg(QLatin1String(name), QLatin1String(table))
                .arg(kind)};
}

QStringList triggers()
{
    return trigger("sync_note_insert", "INSERT", "note", NoteKind) + trigger("sync_note_update", "UPDATE", "note", NoteKind)
         + deleteTrigger("sync_note_delete", "note", NoteKind)
         + trigger("sync_category_insert", "INSERT", "category", CategoryKind)
         + trigger("sync_category_update", "UPDATE", "category", CategoryKind)
         + deleteTrigger("sync_category_delete", "category", CategoryKind);
}

// The statements of one call, prepared once each: a sync of thousands of notes runs the same few
// statements for every one. Gone when the call ends, so none outlives the connection.
struct Statements {
    // Keyed by the SQL text, so values belong in the binds: a text with an id formatted into it
    // would add an entry for each id.
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> prepared;
};
// Null outside a StatementScope; exec() then prepares a query for that one call.
thread_local Statements *t_statements = nullptr;

// Makes its own cache the current one and gives the outer one back at the end, so scopes can nest.
// Callers declare it before their Transaction, so the transaction is closed while the prepared
// statements still exist.
class StatementScope {
public:
    StatementScope() : m_outer(t_statements) { t_statements = &m_own; }
    ~StatementScope() { t_statements = m_outer; }
    StatementScope(const StatementScope &) = delete;
    StatementScope &operator=(const StatementScope &) = delete;

private:
    Statements m_own;
    Statements *m_outer;
};

// Runs one statement; its answer is read before the same statement runs again.
QSqlQuery exec(QSqlDatabase &db, const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery *q = nullptr;
    std::optional<QSqlQuery> single;
    if (t_statements) {
        auto &slot = t_statements->prepared[sql];
        if (!slot) {
            slot = std::make_unique<QSqlQuery>(db);
            DbWorker::check(slot->prepare(sql), *slot, "sync prepare");
        }
        q = slot.get();
        // Ends the previous run of this statement, so it can be bound and run again.
        q->finish();
    } else {
        single.emplace(db);
        q = &*single;
        DbWorker::check(q->prepare(sql), *q, "sync prepare");
    }
    for (int i = 0; i < binds.size(); ++i)
        q->bindValue(i, binds.at(i));
    DbWorker::check(q->exec(), *q, "sync");
    // The copy shares its result with the cached query. A loop that is still reading it must not
    // run the same SQL text again, or it loses its place.
    return *q;
}

// Lets a diary that was never synced be told apart without making tables in it.
bool hasTables(QSqlDatabase &db)
{
    QSqlQuery q = exec(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sync_meta'"));
    return q.next();
}

QString meta(QSqlDatabase &db, const QString &key)
{
    QSqlQuery q = exec(db, QStringLiteral("SELECT value FROM sync_meta WHERE key = ?"), {key});
    // A missing key reads as an empty string, which toLongLong() turns into 0 for the counters in
    // readState().
    return q.next() ? q.value(0).toString() : QString();
}

void setMeta(QSqlDatabase &db, const QString &key, const QVariant &value)
{
    exec(db, QStringLiteral("INSERT OR REPLACE INTO sync_meta (key, value) VALUES (?, ?)"), {key, value.toString()});
}

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Commits on scope exit only when told; rolls back otherwise.
class Transaction {
public:
    // IMMEDIATE takes SQLite's write lock at the start, so no other connection can write between
    // the reads and the writes that depend on them.
    explicit Transaction(QSqlDatabase &db) : m_db(db) { exec(db, QStringLiteral("BEGIN IMMEDIATE")); }
    ~Transaction()
    {
        // Run without a check, because this destructor may be running while an exception is
        // already on its way.
        if (!m_done)
            QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
    }
    void commit()
    {
        if (t_statements) // no reading statement left open across the commit
            for (auto &entry : t_statements->prepared)
                entry.second->finish();
        exec(m_db, QStringLiteral("COMMIT"));
        // Set after the COMMIT, so if that throws, the destructor still rolls back.
        m_done = true;
    }

private:
    QSqlDatabase &m_db;
    bool m_done = false;
};

State readState(QSqlDatabase &db)
{
    State s;
    s.device = meta(db, QStringLiteral("device"));
    s.ownSeq = meta(db, QStringLiteral("ownSeq")).toLongLong();
    s.lastSyncMs = meta(db, QStringLiteral("lastSync")).toLongLong();
    s.setKey = meta(db, QStringLiteral("setKey"));
    QSqlQuery q = exec(db, QStringLiteral("SELECT device, seq FROM sync_seen"));
    while (q.next())
        s.seen.insert(q.value(0).toString(), q.value(1).toLongLong());
    return s;
}

// Gives this diary a new log: a new device id, with numbering starting over so that the next batch
// is number 1. The log under the old id is left as it is.
void startDevice(QSqlDatabase &db)
{
    setMeta(db, QStringLiteral("device"), newId());
    setMeta(db, QStringLiteral("ownSeq"), 0);
}

// ---- records

struct Record {
    qint64 localId = 0;
    QString uid;
    // Empty until a version was sent or taken in; a NULL column reads as an empty string.
    QString rev;
    // The common ancestor that mergeFields() compares both sides with.
    QString base;
    qint64 changes = 0;
    qint64 editedAt = 0;
};

std::optional<Record> recordByUid(QSqlDatabase &db, int kind, const QString &uid)
{
    QSqlQuery q = exec(db, QStringLiteral("SELECT localId, uid, rev, base, changes, editedAt FROM sync_record "
                                          "WHERE uid = ? AND kind = ?"),
                       {uid, kind});
    if (!q.next())
        return std::nullopt;
    return Record{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                  q.value(4).toLongLong(), q.value(5).toLongLong()};
}

// Empty when there is no such record, so a note with categoryId -1 goes out with an empty
// category.
QString uidOf(QSqlDatabase &db, int kind, qint64 localId)
{
    QSqlQuery q = exec(db, QStringLiteral("SELECT uid FROM sync_record WHERE kind = ? AND localId = ?"), {kind, localId});
    return q.next() ? q.value(0).toString() : QString();
}

std::optional<qint64> localIdOf(QSqlDatabase &db, int kind, const QString &uid)
{
    if (uid.isEmpty())
        return std::nullopt;
    QSqlQuery q = exec(db, QStringLiteral("SELECT localId FROM sync_record WHERE kind = ? AND uid = ?"), {kind, uid});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

// After a write of the row by the sync itself: the record holds `rev` and counts no change of its
// own (the trigger counted the write).
void settle(QSqlDatabase &db, int kind, qint64 localId, const QString &uid, const SyncRevision &r, bool changed)
{
    // The trigger has normally made the record by now; this covers a row whose record is missing.
    exec(db, QStringLiteral("INSERT OR IGNORE INTO sync_record (kind, localId) VALUES (?, ?)"), {kind, localId});
    // A write by the sync has raised `changes`; 0 here keeps it from being sent back. With
    // `changed`, 1 makes collect() send the row with r.rev as its parent. An empty rev is stored
    // as NULL, which marks a record that was never sent.
    exec(db, QStringLiteral("UPDATE sync_record SET uid = ?, rev = ?, base = ?, changes = ? WHERE kind = ? AND localId = ?"),
         {uid, r.rev.isEmpty() ? QVariant() : QVariant(r.rev), QString::fromStdString(r.fields.dump()), changed ? 1 : 0,
          kind, localId});
}

void knowRevision(QSqlDatabase &db, const SyncRevision &r)
{
    // Ids are hex digits, so a comma can separate them. A version met again is ignored, as its id
    // already covers its parents.
    exec(db, QStringLiteral("INSERT OR IGNORE INTO sync_rev (rev, parents) VALUES (?, ?)"), {r.rev, r.parents.join(QLatin1Char(','))});
}

// Whether `ancestor` is `rev` or one of the versions it was made from, through any number of steps.
bool descends(QSqlDatabase &db, const QString &rev, const QString &ancestor)
{
    // A record without a version has no history to contradict, so whatever arrives counts as built
    // on it.
    if (ancestor.isEmpty())
        return true;
    QSet<QString> seen;
    // Walks the parents breadth first. With c made from b and b from a, descends(c, a) visits c,
    // b, a and is true, while descends(a, c) ends at a and is false. `seen` stops a version
    // reached by two ways from being followed twice. An unknown version ends its branch, and past
    // 100000 versions the answer is false.
    std::deque<QString> todo{rev};
    while (!todo.empty() && seen.size() < 100000) {
        const QString r = todo.front();
        todo.pop_front();
        if (r == ancestor)
            return true;
        if (r.isEmpty() || seen.contains(r))
            continue;
        seen.insert(r);
        QSqlQuery q = exec(db, QStringLiteral("SELECT parents FROM sync_rev WHERE rev = ?"), {r});
        if (q.next())
            for (const QString &p : q.value(0).toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
                todo.push_back(p);
    }
    return false;
}

// ---- rows

const QString kNoteColumns = QStringLiteral(
    "id, title, content, categoryId, weather, weatherLevel, location, isRemove, time, mood, moodLevel, contentType");

std::optional<Note> readNote(QSqlDatabase &db, qint64 id)
{
    QSqlQuery q = exec(db, QStringLiteral("SELECT %1 FROM note WHERE id = ?").arg(kNoteColumns), {id});
    if (!q.next())
        return std::nullopt;
    // A NULL category becomes -1, the same value categoryIdFor() gives when there is none.
    // contentType is set afterwards because Note::from() is not given it.
    Note n = Note::from(q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3).isNull() ? -1 : q.value(3).toLongLong(), q.value(4).toInt(), q.value(5).toInt(),
                        q.value(6).toString(), q.value(7).toInt(), q.value(8).toLongLong(), q.value(9).toString(),
                        q.value(10).toString());
    n.contentType = q.value(11).toInt();
    return n;
}

void writeNote(QSqlDatabase &db, const Note &n, bool insert)
{
    // The id is bound last so that one list fits both statements; their columns must stay in this
    // order.
    const QVariantList values{n.title, n.content, n.categoryId, n.weather, n.weatherLevel, n.location, n.isRemove,
                              n.time, n.mood, n.moodLevel, n.contentType, n.id};
    if (insert)
        exec(db, QStringLiteral("INSERT INTO note (title, content, categoryId, weather, weatherLevel, location, isRemove, "
                                "time, mood, moodLevel, contentType, id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             values);
    else
        exec(db, QStringLiteral("UPDATE note SET title = ?, content = ?, categoryId = ?, weather = ?, weatherLevel = ?, "
                                "location = ?, isRemove = ?, time = ?, mood = ?, moodLevel = ?, contentType = ? WHERE id = ?"),
             values);
}

std::optional<Category> readCategory(QSqlDatabase &db, qint64 id)
{
    QSqlQuery q = exec(db, QStringLiteral("SELECT id, categoryName, categoryCover, categoryDesc, noteCount, bgColor, "
                                          "isDefault, isLock, time, parentCategoryId FROM category WHERE id = ?"),
                       {id});
    if (!q.next())
        return std::nullopt;
    return Category::from(q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                          q.value(4).toInt(), q.value(5).toLongLong(), q.value(6).toInt(), q.value(7).toInt(),
                          q.value(8).toLongLong(), q.value(9).toLongLong());
}

void writeCategory(QSqlDatabase &db, const Category &c, bool insert)
{
    // Same arrangement as in writeNote(): both statements take the values in this order, with the
    // id at the end.
    const QVariantList values{c.categoryName, c.categoryCover, c.categoryDesc, c.noteCount, c.bgColor,
                              c.isDefault,    c.isLock,        c.time,         c.parentCategoryId, c.id};
    if (insert)
        exec(db, QStringLiteral("INSERT INTO category (categoryName, categoryCover, categoryDesc, noteCount, bgColor, "
                                "isDefault, isLock, time, parentCategoryId, id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             values);
    else
        exec(db, QStringLiteral("UPDATE category SET categoryName = ?, categoryCover = ?, categoryDesc = ?, noteCount = ?, "
                                "bgColor = ?, isDefault = ?, isLock = ?, time = ?, parentCategoryId = ? WHERE id = ?"),
             values);
}

qint64 freeId(QSqlDatabase &db, const char *table, qint64 from)
{
    // Ids start from the current time, so rows inserted within one millisecond collide. With 1000
    // and 1001 taken, a start at 1000 gives 1002. The transaction keeps the id free until the row
    // is written.
    qint64 id = from;
    for (;;) {
        QSqlQuery q = exec(db, QStringLiteral("SELECT 1 FROM %1 WHERE id = ?").arg(QLatin1String(table)), {id});
        if (!q.next())
            return id;
        ++id;
    }
}

// ---- merging

nlohmann::ordered_json parseFields(const QString &json)
{
    // No base gives a JSON null, in which no key is found: mergeFields() then sees no common
    // ancestor, and collect() sees a difference. Unreadable JSON is treated the same way.
    if (json.isEmpty())
        return {};
    try {
        return nlohmann::ordered_json::parse(json.toStdString());
    } catch (const std::exception &) {
        return {};
    }
}

// Field by field against `base`: a field changed on one side only is taken from it; changed on
// both to different values, the later edit wins. Title and content merge line by line; nullopt
// when they clash.
std::optional<nlohmann::ordered_json> mergeFields(const nlohmann::ordered_json &base, const nlohmann::ordered_json &ours,
                                                  const nlohmann::ordered_json &theirs, bool theirsLater)
{
    // Starts from our side, so a key only we have is kept. With base weather 0, ours 0 and theirs
    // 3, the result is 3; with base 0, ours 2 and theirs 0, it stays 2; with base 0, ours 2 and
    // theirs 3, the later edit decides.
    nlohmann::ordered_json out = ours;
    for (auto it = theirs.begin(); it != theirs.end(); ++it) {
        const std::string &key = it.key();
        const auto mine = ours.find(key);
        const auto was = base.find(key);
        if (mine == ours.end()) {
            out[key] = it.value();
            continue;
        }
        // Both sides agree, or the other side left the field as it was: ours stands.
        if (*mine == it.value() || (was != base.end() && *was == it.value()))
            continue;
        if (was != base.end() && *was == *mine) {
            out[key] = it.value();
            continue;
        }
        // Both sides changed the text. mergeLines() needs the ancestor to tell which lines each of
        // them changed.
        if ((key == "title" || key == "content") && was != base.end() && it->is_string() && mine->is_string()
            && was->is_string()) {
            const auto merged = mergeLines(QString::fromStdString(was->get<std::string>()),
                                           QString::fromStdString(mine->get<std::string>()),
                                           QString::fromStdString(it->get<std::string>()));
            if (!merged)
                return std::nullopt;
            out[key] = merged->toStdString();
            continue;
        }
        // Without an ancestor, neither text can be dropped without losing writing, so the caller
        // has to decide. Category fields use neither key.
        if (key == "title" || key == "content")
            return std::nullopt;
        // The clock is consulted just here, and on equal times our value stays.
        if (theirsLater)
            out[key] = it.value();
    }
    return out;
}

QString conflictTitle(const SyncRevision &r)
{
    const QString title = QString::fromStdString(r.fields.value("title", std::string()));
    // This gives local time, so the title shows the time zone of the machine that makes the copy.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(r.editedAt);
    return QStringLiteral("%1 (冲突副本 %2)").arg(title, at.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

// Applies versions one by one inside the transaction of apply() and gathers in `out` what came of
// it. It holds references to the caller's database and callback, so it must not outlive that call.
struct Applier {
    QSqlDatabase &db;
    const std::function<QString(const QString &, const QString &)> &pictureName;
    Applied out;

    // -1 when the category is not known here. collect() puts categories ahead of notes, so one
    // sent in the same batch is already in place.
    qint64 categoryIdFor(const nlohmann::ordered_json &fields)
    {
        return localIdOf(db, CategoryKind, SyncRevision::categoryUidOf(fields)).value_or(-1);
    }

    // The text with each picture link pointing at the name the picture was stored under here.
    void localisePictures(Note &n, const SyncRevision &r)
    {
        for (auto it = r.assets.begin(); it != r.assets.end(); ++it) {
            const QString local = pictureName(it.key(), it.value());
            // An empty answer, or the name the version already uses, leaves the links alone. The
            // change goes into the row's text; the version's own fields keep the sender's name.
            if (!local.isEmpty() && local != it.key())
                n.content.replace(QStringLiteral("assets:///image/") + it.key(), QStringLiteral("assets:///image/") + local);
        }
    }

    Note noteFrom(const SyncRevision &r, qint64 id, const nlohmann::ordered_json &fields)
    {
        // Built from a blank note, so a field the version leaves out gets a default and not a
        // leftover of the old row.
        Note n{Note::Blank{}};
        n.id = id;
        SyncRevision::applyNoteFields(fields, n);
        n.categoryId = categoryIdFor(fields);
        localisePictures(n, r);
        return n;
    }

    void insertNote(const SyncRevision &r, const QString &uid, const nlohmann::ordered_json &fields, bool changed)
    {
        const qint64 id = freeId(db, "note", nextNoteId(QDateTime::currentMSecsSinceEpoch()));
        const Note n = noteFrom(r, id, fields);
        writeNote(db, n, true);
        // The record's base must match the fields used here, which for a conflict copy differ from
        // those of `r` by the title.
        SyncRevision settled = r;
        settled.fields = fields;
        settle(db, NoteKind, id, uid, settled, changed);
        out.noteIds.append(id);
    }

    void conflictCopy(const SyncRevision &theirs)
    {
        nlohmann::ordered_json fields = theirs.fields;
        const QString title = conflictTitle(theirs);
        fields["title"] = title.toStdString();
        // A copy is a new note of its own, sent from here like one typed here.
        SyncRevision copy = theirs;
        // Without a rev the record is stored as one that was never sent, so collect() gives it no
        // parent. It would otherwise appear to continue the history of the other note.
        copy.rev.clear();
        insertNote(copy, QUuid::createUuid().toString(QUuid::WithoutBraces), fields, true);
        ++out.conflicts;
        out.conflictTitles.append(title);
        qCDebug(lcSync).noquote() << QStringLiteral("conflict copy made for %1").arg(theirs.uid);
    }

    // The cases are tried in order and each returns: no row here, already at or past `r`, a plain
    // step forward, a purge against a local edit, a merge, and last a conflict copy. The order
    // matters, since later cases rely on the earlier ones being ruled out.
    void note(const SyncRevision &r)
    {
        const std::optional<Record> rec = recordByUid(db, NoteKind, r.uid);
        const std::optional<Note> local = rec ? readNote(db, rec->localId) : std::nullopt;
        if (!rec || !local) {
            if (r.deleted) {
                // There is no row to remove, so the purge is only written down.
                exec(db, QStringLiteral("INSERT OR REPLACE INTO sync_gone (uid, rev) VALUES (?, ?)"), {r.uid, r.rev});
                return;
            }
            if (rec) // the row went (a purge not sent yet): the other machine's edit brings it back
                exec(db, QStringLiteral("DELETE FROM sync_record WHERE kind = ? AND localId = ?"), {NoteKind, rec->localId});
            // Not marked as changed: the other machines get this version from the log it came
            // from.
            insertNote(r, r.uid, r.fields, false);
            ++out.received;
            return;
        }
        if (rec->rev == r.rev || descends(db, rec->rev, r.rev))
            return; // this machine is there already, or further
        // True when `r` was made from the version this row stands at. With the row at a, and b
        // made from a, b is a step forward; if nothing was edited here since, it can replace the
        // row as it is.
        const bool fastForward = descends(db, r.rev, rec->rev);
        if (fastForward && rec->changes == 0) {
            if (r.deleted) {
                // The delete trigger counts this on the record, but the record is dropped next, so
                // the purge is not sent out a second time.
                exec(db, QStringLiteral("DELETE FROM note WHERE id = ?"), {rec->localId});
                exec(db, QStringLiteral("DELETE FROM sync_record WHERE kind = ? AND localId = ?"), {NoteKind, rec->localId});
                exec(db, QStringLiteral("INSERT OR REPLACE INTO sync_gone (uid, rev) VALUES (?, ?)"), {r.uid, r.rev});
            } else {
                writeNote(db, noteFrom(r, rec->localId, r.fields), false);
                settle(db, NoteKind, rec->localId, r.uid, r, false);
            }
            out.noteIds.append(rec->localId);
            ++out.received;
            return;
        }
        // Both sides changed the note. What is here builds on the other machine's version from now on.
        const QString ourCategory = uidOf(db, CategoryKind, local->categoryId);
        // Read from the row as it is now, so edits not sent yet take part in the merge.
        const nlohmann::ordered_json ours = SyncRevision::noteFields(*local, ourCategory);
        if (r.deleted) {
            // Purged there, edited here: the edit is kept and brings the note back there.
            settle(db, NoteKind, rec->localId, r.uid, r, true);
            return;
        }
        // A merge needs the common ancestor, and `base` is that only when `r` was made from our
        // version. For histories that parted earlier, only equal fields count as merged.
        std::optional<nlohmann::ordered_json> merged;
        if (fastForward) // this machine's version is where the other one started from
            merged = mergeFields(parseFields(rec->base), ours, r.fields, r.editedAt > rec->editedAt);
        else if (ours == r.fields)
            merged = ours;
        if (merged) {
            // When the merge adds nothing to our side, the row is left unwritten and does not
            // count as received.
            if (*merged != ours) {
                writeNote(db, noteFrom(r, rec->localId, *merged), false);
                out.noteIds.append(rec->localId);
                ++out.received;
            }
            // If the result is just what `r` holds, there is nothing to send. If it also holds
            // edits of ours, say their weather and our mood, it goes out as a successor of `r`.
            settle(db, NoteKind, rec->localId, r.uid, r, *merged != r.fields);
            return;
        }
        // Our text stays in the row and now follows `r`, while the text of `r` lives on in the
        // copy. Without this step the two histories would stay apart and clash again at the next
        // version.
        settle(db, NoteKind, rec->localId, r.uid, r, true);
        conflictCopy(r);
    }

    // Works like note(), but makes no conflict copies: where fields differ on both sides, the
    // later edit is taken. Categories are not counted in `out`.
    void category(const SyncRevision &r)
    {
        const std::optional<Record> rec = recordByUid(db, CategoryKind, r.uid);
        const std::optional<Category> local = rec ? readCategory(db, rec->localId) : std::nullopt;
        if (!rec || !local) {
            if (r.deleted)
                return;
            // The row was purged here but the purge has not been sent; the old record must go
            // first, as its uid is unique and is about to be used again.
            if (rec)
                exec(db, QStringLiteral("DELETE FROM sync_record WHERE kind = ? AND localId = ?"), {CategoryKind, rec->localId});
            Category c{Category::Blank{}};
            c.id = freeId(db, "category", QDateTime::currentMSecsSinceEpoch());
            SyncRevision::applyCategoryFields(r.fields, c);
            writeCategory(db, c, true);
            settle(db, CategoryKind, c.id, r.uid, r, false);
            return;
        }
        if (rec->rev == r.rev || descends(db, rec->rev, r.rev))
            return;
        // The row is untouched when this is true and no change is counted; both must hold before a
        // purge may delete it.
        const bool fastForward = descends(db, r.rev, rec->rev);
        if (r.deleted) {
            if (fastForward && rec->changes == 0) {
                exec(db, QStringLiteral("DELETE FROM category WHERE id = ?"), {rec->localId});
                exec(db, QStringLiteral("DELETE FROM sync_record WHERE kind = ? AND localId = ?"), {CategoryKind, rec->localId});
            } else {
                // The category was edited here, or `r` does not follow from our version, so it is
                // kept and sent again on top of the purge.
                settle(db, CategoryKind, rec->localId, r.uid, r, true);
            }
            return;
        }
        const nlohmann::ordered_json ours = SyncRevision::categoryFields(*local);
        nlohmann::ordered_json fields = r.fields;
        // A plain step forward takes the fields of `r` whole. Otherwise they are merged, and
        // without a shared version the base is an empty object, so each field that differs goes to
        // the later edit.
        if (rec->changes > 0 || !fastForward)
            fields = mergeFields(fastForward ? parseFields(rec->base) : nlohmann::ordered_json::object(), ours, r.fields,
                                 r.editedAt > rec->editedAt)
                         .value_or(r.editedAt > rec->editedAt ? r.fields : ours);
        // Starts from the local row, so noteCount and parentCategoryId, which do not travel,
        // survive the write.
        Category c = *local;
        SyncRevision::applyCategoryFields(fields, c);
        if (!(c == *local))
            writeCategory(db, c, false);
        settle(db, CategoryKind, rec->localId, r.uid, r, fields != r.fields);
    }
};

} // namespace

State open(QSqlDatabase &db)
{
    StatementScope statements;
    Transaction t(db);
    // Asked before schema() runs, because afterwards the tables exist in any case.
    const bool fresh = !hasTables(db);
    for (const QString &sql : schema())
        exec(db, sql);
    for (const QString &sql : triggers())
        exec(db, sql);
    // These records have editedAt 0, for which collect() uses the current time.
    if (fresh) {
        // Everything already written counts as changed: the first sync sends it.
        exec(db, QStringLiteral("INSERT OR IGNORE INTO sync_record (kind, localId, changes) SELECT %1, id, 1 FROM category")
                     .arg(CategoryKind));
        exec(db, QStringLiteral("INSERT OR IGNORE INTO sync_record (kind, localId, changes) SELECT %1, id, 1 FROM note")
                     .arg(NoteKind));
        startDevice(db);
    } else if (meta(db, QStringLiteral("restored")) == QLatin1String("1")) {
        // After a restore, a record may point to a row the restored diary lacks. Left in place, it
        // could be taken for a purge and delete the note on other machines.
        exec(db, QStringLiteral("DELETE FROM sync_record WHERE kind = %1 AND localId NOT IN (SELECT id FROM note)").arg(NoteKind));
        exec(db, QStringLiteral("DELETE FROM sync_record WHERE kind = %1 AND localId NOT IN (SELECT id FROM category)")
                     .arg(CategoryKind));
        // With no positions kept, the logs are read from their start, which brings back what the
        // restore undid.
        exec(db, QStringLiteral("DELETE FROM sync_seen"));
        exec(db, QStringLiteral("DELETE FROM sync_meta WHERE key = 'restored'"));
        // The restored ownSeq may lie behind the log on the server, and a batch is written once
        // under its number, so this diary goes on in a log of its own.
        startDevice(db);
        qCDebug(lcSync) << "diary restored since the last sync: joining afresh";
    } else if (meta(db, QStringLiteral("device")).isEmpty()) {
        startDevice(db);
    }
    State s = readState(db);
    t.commit();
    return s;
}

State restartLog(QSqlDatabase &db)
{
    StatementScope statements;
    Transaction t(db);
    startDevice(db);
    // Raising the count makes each record due for sending, and clearing `base` keeps collect()
    // from skipping it as unchanged. `rev` stays, so the new versions still follow from the old
    // ones.
    exec(db, QStringLiteral("UPDATE sync_record SET changes = changes + 1, base = NULL"));
    // With the hashes forgotten, assetSent() answers false again for the pictures.
    exec(db, QStringLiteral("DELETE FROM sync_asset"));
    State s = readState(db);
    t.commit();
    return s;
}

State joinSet(QSqlDatabase &db, const QString &setKey)
{
    StatementScope statements;
    Transaction t(db);
    startDevice(db);
    // Prepares a full sending as restartLog() does. Here the read positions are dropped as well,
    // so the logs are read from the start, and the new key is stored in the same transaction.
    exec(db, QStringLiteral("UPDATE sync_record SET changes = changes + 1, base = NULL"));
    exec(db, QStringLiteral("DELETE FROM sync_asset"));
    exec(db, QStringLiteral("DELETE FROM sync_seen"));
    setMeta(db, QStringLiteral("setKey"), setKey);
    State s = readState(db);
    t.commit();
    return s;
}

qint64 lastSyncMs(QSqlDatabase &db)
{
    // This may be asked before open() has made the tables, and then answers 0.
    if (!hasTables(db))
        return 0;
    return meta(db, QStringLiteral("lastSync")).toLongLong();
}

void setLastSync(QSqlDatabase &db, qint64 ms) { setMeta(db, QStringLiteral("lastSync"), ms); }

// Looks at up to `limit` records and returns those with something to send, so the list can be
// shorter than the limit. The versions come without `rev` and with empty picture hashes; both must
// be filled in before they are written out or given to markSent().
QList<Outgoing> collect(QSqlDatabase &db, const QString &device, int limit)
{
    StatementScope statements;
    Transaction t(db); // uids handed out here stay with their records
    QList<Outgoing> categories, notes, gone;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The uid is stored at once and kept by the commit below, so a record whose sending fails goes
    // out under the same uid next time.
    const auto ensureUid = [&](int kind, qint64 localId, QString uid) {
        if (uid.isEmpty()) {
            uid = newId();
            exec(db, QStringLiteral("UPDATE sync_record SET uid = ? WHERE kind = ? AND localId = ?"), {uid, kind, localId});
        }
        return uid;
    };
    // Every category a note names needs its uid before the notes are written out.
    exec(db, QStringLiteral("INSERT OR IGNORE INTO sync_record (kind, localId, changes) SELECT %1, id, 1 FROM category")
                 .arg(CategoryKind));
    // kind DESC puts categories (1) before notes (0), so the limit cannot let a note out ahead of
    // a changed category it belongs to.
    QSqlQuery q = exec(db, QStringLiteral("SELECT kind, localId, uid, rev, changes, editedAt, base FROM sync_record "
                                          "WHERE changes > 0 OR uid IS NULL ORDER BY kind DESC, localId LIMIT ?"),
                       {limit});
    struct Row { int kind; qint64 localId; QString uid, rev; qint64 changes, editedAt; QString base; };
    QList<Row> rows;
    while (q.next())
        rows.append(Row{q.value(0).toInt(), q.value(1).toLongLong(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toLongLong(), q.value(5).toLongLong(), q.value(6).toString()});
    // The rows are in memory now; the statement is ended before the same table is updated.
    q.finish();
    for (Row &row : rows)
        row.uid = ensureUid(row.kind, row.localId, row.uid);
    // A row written back to what was last sent (or taken in) has nothing to send.
    const auto unchanged = [&](const QString &rev, const QString &base, const nlohmann::ordered_json &fields, int kind,
                               qint64 localId, qint64 changes) {
        // A mood changed and then changed back leaves changes = 2 with fields equal to `base`: 2 -
        // 2 gives 0, and nothing is sent. A record without a rev has to go out whatever it holds.
        if (rev.isEmpty() || parseFields(base) != fields)
            return false;
        exec(db, QStringLiteral("UPDATE sync_record SET changes = MAX(changes - ?, 0) WHERE kind = ? AND localId = ?"),
             {changes, kind, localId});
        return true;
    };
    for (const Row &row : rows) {
        Outgoing o;
        o.localId = row.localId;
        o.changes = row.changes;
        SyncRevision &r = o.revision;
        r.uid = row.uid;
        // The version the row stands at becomes the parent, which lets other machines see this one
        // as a step forward from it.
        if (!row.rev.isEmpty())
            r.parents = {row.rev};
        r.device = device;
        // Rows older than the triggers have no edit time, so the current time stands in.
        r.editedAt = row.editedAt > 0 ? row.editedAt : now;
        if (row.kind == CategoryKind) {
            r.kind = SyncRevision::Kind::Category;
            const std::optional<Category> c = readCategory(db, row.localId);
            // A record without its row is a purge.
            if (!c) {
                if (row.rev.isEmpty())
                    continue; // never sent: nothing to delete anywhere
                r.deleted = true;
                // An empty object and not null, because fromJsonLine() refuses fields that are not
                // an object.
                r.fields = nlohmann::ordered_json::object();
                gone.append(o);
                continue;
            }
            r.fields = SyncRevision::categoryFields(*c);
            if (unchanged(row.rev, row.base, r.fields, row.kind, row.localId, row.changes))
                continue;
            // Only the names are known here; the hashes stay empty for the caller to fill in.
            for (const QString &name : referencedPictures(c->categoryCover))
                r.assets.insert(name, QString());
            // A record picked just for its missing uid, with no change counted and a version
            // already sent, needs no new version.
            if (row.changes > 0 || row.rev.isEmpty())
                categories.append(o);
        } else {
            r.kind = SyncRevision::Kind::Note;
            const std::optional<Note> n = readNote(db, row.localId);
            if (!n) {
                if (row.rev.isEmpty())
                    continue;
                r.deleted = true;
                r.fields = nlohmann::ordered_json::object();
                gone.append(o);
                continue;
            }
            r.fields = SyncRevision::noteFields(*n, uidOf(db, CategoryKind, n->categoryId));
            if (unchanged(row.rev, row.base, r.fields, row.kind, row.localId, row.changes))
                continue;
            for (const QString &name : referencedPictures(n->content))
                r.assets.insert(name, QString());
            notes.append(o);
        }
    }
    // Records never sent whose rows went: nothing to tell anyone.
    exec(db, QStringLiteral("DELETE FROM sync_record WHERE changes > 0 AND rev IS NULL AND NOT EXISTS (SELECT 1 FROM note WHERE id = "
                            "sync_record.localId AND sync_record.kind = 0) AND NOT EXISTS (SELECT 1 FROM category WHERE "
                            "id = sync_record.localId AND sync_record.kind = 1)"));
    t.commit();
    // Applied in this order elsewhere: a note finds its category in place, and a category is
    // purged after the notes that were moved out of it.
    return categories + notes + gone;
}

// To be called once the batch is on the server, with each `rev` set. It ties the records to the
// versions sent and moves ownSeq on.
void markSent(QSqlDatabase &db, const QList<Outgoing> &sent, qint64 seq)
{
    StatementScope statements;
    Transaction t(db);
    for (const Outgoing &o : sent) {
        const SyncRevision &r = o.revision;
        const int kind = r.kind == SyncRevision::Kind::Note ? NoteKind : CategoryKind;
        knowRevision(db, r);
        if (r.deleted) {
            // The uid is compared as well, so a record made since under the same local id is not
            // removed.
            exec(db, QStringLiteral("DELETE FROM sync_record WHERE kind = ? AND localId = ? AND uid = ?"), {kind, o.localId, r.uid});
            exec(db, QStringLiteral("INSERT OR REPLACE INTO sync_gone (uid, rev) VALUES (?, ?)"), {r.uid, r.rev});
            continue;
        }
        // A write made after the batch was put together keeps the record changed.
        exec(db, QStringLiteral("UPDATE sync_record SET rev = ?, base = ?, changes = MAX(changes - ?, 0) "
                                "WHERE kind = ? AND localId = ? AND uid = ?"),
             {r.rev, QString::fromStdString(r.fields.dump()), o.changes, kind, o.localId, r.uid});
    }
    // In one transaction with the records, so ownSeq does not run ahead of them. If it is lost
    // after the batch went up, absorbOwn() can take the batch in from the log.
    setMeta(db, QStringLiteral("ownSeq"), seq);
    t.commit();
}

qint64 changedCount(QSqlDatabase &db)
{
    // Uses the same condition as collect(). The number can be higher than what is sent, since
    // collect() drops rows that turn out unchanged.
    QSqlQuery q = exec(db, QStringLiteral("SELECT COUNT(*) FROM sync_record WHERE changes > 0 OR uid IS NULL"));
    return q.next() ? q.value(0).toLongLong() : 0;
}

void markAssetSent(QSqlDatabase &db, const QString &hash)
{
    exec(db, QStringLiteral("INSERT OR IGNORE INTO sync_asset (hash) VALUES (?)"), {hash});
}

bool assetSent(QSqlDatabase &db, const QString &hash)
{
    QSqlQuery q = exec(db, QStringLiteral("SELECT 1 FROM sync_asset WHERE hash = ?"), {hash});
    return q.next();
}

// Takes in one batch of another machine in a single transaction. On failure neither the rows nor
// the position move, so the whole batch can be read again.
Applied apply(QSqlDatabase &db, const QList<SyncRevision> &batch, const QString &device, qint64 seq,
              const std::function<QString(const QString &, const QString &)> &pictureName)
{
    StatementScope statements;
    Transaction t(db);
    Applier applier{db, pictureName, {}};
    // A version met again (a log read afresh after a restore) is sorted out by the record's own
    // version: one this machine has, or has gone past, changes nothing.
    for (const SyncRevision &r : batch) {
        // Must come before the version is applied: descends() looks up its parents in sync_rev,
        // and without them a plain step forward would look like a separate history.
        knowRevision(db, r);
        for (auto it = r.assets.begin(); it != r.assets.end(); ++it)
            markAssetSent(db, it.value()); // on the server already
        if (r.kind == SyncRevision::Kind::Category)
            applier.category(r);
        else
            applier.note(r);
    }
    // Overwrites the position whatever it was, so the batches of a device have to be applied in
    // rising order.
    exec(db, QStringLiteral("INSERT OR REPLACE INTO sync_seen (device, seq) VALUES (?, ?)"), {device, seq});
    t.commit();
    return applier.out;
}

// Catches up with a batch that is in this machine's own log but not noted in the records, using
// the versions read back in place of the list markSent() would get.
void absorbOwn(QSqlDatabase &db, const QList<SyncRevision> &batch, qint64 seq)
{
    StatementScope statements;
    Transaction t(db);
    for (const SyncRevision &r : batch) {
        knowRevision(db, r);
        const int kind = r.kind == SyncRevision::Kind::Note ? NoteKind : CategoryKind;
        const std::optional<Record> rec = recordByUid(db, kind, r.uid);
        // Applies only where the record still stands at the version the batch was made from, or
        // was never sent and the version has no parent. Other records have moved on and are left
        // alone.
        if (!rec || !(r.parents.contains(rec->rev) || (rec->rev.isEmpty() && r.parents.isEmpty())))
            continue;
        if (r.deleted) {
            exec(db, QStringLiteral("DELETE FROM sync_record WHERE kind = ? AND localId = ?"), {kind, rec->localId});
            exec(db, QStringLiteral("INSERT OR REPLACE INTO sync_gone (uid, rev) VALUES (?, ?)"), {r.uid, r.rev});
            continue;
        }
        // Sent already; only a write made since keeps the record changed (the next batch sends it).
        nlohmann::ordered_json now;
        // `now` stays null when the row has gone since. That differs from the fields sent, so the
        // record stays changed and the next collect() sends the purge.
        if (kind == NoteKind) {
            if (const auto n = readNote(db, rec->localId))
                now = SyncRevision::noteFields(*n, uidOf(db, CategoryKind, n->categoryId));
        } else if (const auto c = readCategory(db, rec->localId)) {
            now = SyncRevision::categoryFields(*c);
        }
        // The count at the time of sending is not known here, so nothing can be subtracted;
        // comparing the row with what was sent decides between 0 and 1.
        exec(db, QStringLiteral("UPDATE sync_record SET rev = ?, base = ?, changes = ? WHERE kind = ? AND localId = ?"),
             {r.rev, QString::fromStdString(r.fields.dump()), now == r.fields ? 0 : 1, kind, rec->localId});
    }
    setMeta(db, QStringLiteral("ownSeq"), seq);
    t.commit();
}

} // namespace sync_store
