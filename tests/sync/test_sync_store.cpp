// The sync's bookkeeping in a real SQLite file: what a batch from another machine does to the
// notes, decided by the versions' parent links alone.
#include "dao/app_db.h"
#include "sync/sync_store.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr qint64 kHours = 3600 * 1000;
}

class TestSyncStore : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QSqlDatabase db;
    int files = 0;

    void run(const QString &sql)
    {
        QSqlQuery q(db);
        QVERIFY2(q.exec(sql), qPrintable(sql));
    }
    QStringList column(const QString &sql)
    {
        QSqlQuery q(db);
        q.exec(sql);
        QStringList out;
        while (q.next())
            out.append(q.value(0).toString());
        return out;
    }
    void addNote(qint64 id, const QString &content)
    {
        run(QStringLiteral("INSERT INTO note (id, title, content, contentType, weather, weatherLevel, mood, moodLevel, "
                           "location, time, categoryId, isRemove) VALUES (%1, 't', '%2', 2, 1, 0, 'MOOD_HAPPY', 'LOW', '', "
                           "%1, -1, 0)")
                .arg(id)
                .arg(content));
    }
    // Sends everything changed, as a sync would; the versions sent.
    QList<SyncRevision> sendAll()
    {
        QList<sync_store::Outgoing> out = sync_store::collect(db, QStringLiteral("here"), 1000);
        for (auto &o : out)
            o.revision.rev = o.revision.computeRev();
        sync_store::markSent(db, out, 1);
        QList<SyncRevision> revs;
        for (const auto &o : out)
            revs.append(o.revision);
        return revs;
    }
    // A version made on another machine from `parent`, with its clock `skew` away.
    SyncRevision edited(const SyncRevision &parent, const QString &content, qint64 skew)
    {
        SyncRevision r = parent;
        r.parents = {parent.rev};
        r.fields["content"] = content.toStdString();
        r.editedAt = QDateTime::currentMSecsSinceEpoch() + skew;
        r.device = QStringLiteral("there");
        r.rev = r.computeRev();
        return r;
    }
    sync_store::Applied take(const QList<SyncRevision> &batch)
    {
        static qint64 seq = 0;
        return sync_store::apply(db, batch, QStringLiteral("there"), ++seq, [](const QString &name, const QString &) { return name; });
    }

private slots:
    void init()
    {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("store"));
        db.setDatabaseName(dir.filePath(QStringLiteral("note%1.db").arg(++files)));
        QVERIFY(db.open());
        run(QLatin1String(AppDB::kNoteSchema));
        run(QLatin1String(AppDB::kCategorySchema));
        sync_store::open(db);
    }
    void cleanup()
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("store"));
    }

    // Only the parent links order versions: a later version from a machine whose clock is hours
    // behind still replaces the one it was made from; a version made beside this machine's own
    // (not from it), whatever its clock says, leaves both kept.
    void clocksDoNotOrder_data()
    {
        QTest::addColumn<qint64>("skew");
        QTest::newRow("their clock 5 h behind") << -5 * kHours;
        QTest::newRow("their clock 5 h ahead") << 5 * kHours;
    }
    void clocksDoNotOrder()
    {
        QFETCH(qint64, skew);
        addNote(1, QStringLiteral("one"));
        const QList<SyncRevision> sent = sendAll();
        QCOMPARE(sent.size(), 1);
        const SyncRevision next = edited(sent.first(), QStringLiteral("one, edited there"), skew);
        sync_store::Applied a = take({next});
        QCOMPARE(a.received, 1);
        QCOMPARE(column("SELECT content FROM note"), QStringList{"one, edited there"});
        // The same version again, or an older one, changes nothing.
        a = take({next, sent.first()});
        QCOMPARE(a.received, 0);

        // Edited here and there from the same version, on the same line: both kept.
        run("UPDATE OR FAIL note SET content = 'one, here' WHERE id = 1"); // as the app writes
        const SyncRevision clash = edited(next, QStringLiteral("one, there again"), skew);
        a = take({clash});
        QCOMPARE(a.conflicts, 1);
        QCOMPARE(column("SELECT content FROM note ORDER BY content"),
                 (QStringList{"one, here", "one, there again"}));
    }

    // Nothing is deleted because a batch lacks a note; only a deletion made from the version
    // held here deletes, and an edit made here meanwhile survives it.
    void onlyDeletionRecordsDelete()
    {
        addNote(1, QStringLiteral("kept"));
        addNote(2, QStringLiteral("purged there"));
        addNote(3, QStringLiteral("edited here"));
        const QList<SyncRevision> sent = sendAll();
        QCOMPARE(take({}).received, 0);
        QCOMPARE(column("SELECT COUNT(*) FROM note"), QStringList{"3"});
        QList<SyncRevision> gone;
        for (const SyncRevision &r : sent) {
            if (r.fields.value("content", std::string()) == "kept")
                continue;
            SyncRevision d = r;
            d.parents = {r.rev};
            d.deleted = true;
            d.fields = nlohmann::ordered_json::object();
            d.rev = d.computeRev();
            gone.append(d);
        }
        run("UPDATE note SET content = 'edited here, later' WHERE id = 3");
        take(gone);
        QCOMPARE(column("SELECT content FROM note ORDER BY id"), (QStringList{"kept", "edited here, later"}));
    }

    // A restore takes rows away without deleting them anywhere else, and the diary joins afresh.
    void restoreSendsNoDeletions()
    {
        addNote(1, QStringLiteral("a"));
        addNote(2, QStringLiteral("b"));
        sendAll();
        const QString device = column("SELECT value FROM sync_meta WHERE key = 'device'").value(0);
        run("DELETE FROM note WHERE id = 2");
        run("INSERT OR REPLACE INTO sync_meta (key, value) VALUES ('restored', '1')");
        const sync_store::State s = sync_store::open(db);
        QVERIFY(s.device != device);
        QVERIFY(s.seen.isEmpty());
        for (const sync_store::Outgoing &o : sync_store::collect(db, s.device, 1000))
            QVERIFY(!o.revision.deleted);
        // A purge made by the user is a deletion to send.
        run("DELETE FROM note WHERE id = 1");
        const QList<sync_store::Outgoing> out = sync_store::collect(db, s.device, 1000);
        QCOMPARE(out.size(), 1);
        QVERIFY(out.first().revision.deleted);
    }
};

QTEST_GUILESS_MAIN(TestSyncStore)
#include "test_sync_store.moc"
