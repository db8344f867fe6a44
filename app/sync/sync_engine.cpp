#include "sync/sync_engine.h"

#include "app_proxy/app_path.h"
#include "app_proxy/impl/cloud/webdav_client.h"
#include "crypto/diary_encryption.h"
#include "dao/database/db_worker.h"
#include "dao/database/note_repository_impl.h"
#include "sync/sync_codec.h"
#include "sync/sync_store.h"
#include "utils/app_error.h"
#include "utils/await.h"
#include "utils/log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QUuid>
#include <algorithm>
#include <memory>

namespace {

QString seqName(qint64 seq) { return QStringLiteral("%1").arg(seq, 10, 10, QLatin1Char('0')); }
QString logFolder(const QString &device) { return SyncEngine::kRoot + QStringLiteral("log/") + device + QLatin1Char('/'); }
QString keyPath() { return SyncEngine::kRoot + QStringLiteral("key"); }
QString partName(const QString &path)
{
    return path + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".part");
}

// The last segment of a listed path ("…/log/abc/" → "abc").
QString lastSegment(QString path)
{
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path.section(QLatin1Char('/'), -1);
}

bool validDevice(const QString &name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('-')))
            return false;
    return true;
}

} // namespace

struct SyncEngine::Impl {
    SyncEngine &e;
    sync_store::State state;
    SyncResult result;
    QHash<QString, QString> pictureHashes; // file name -> hash, for this run
    KeyPtr key;                            // the set's key; none while it is plain

    // A picture's name on the server. In an encrypted set it is a keyed hash: the plain hash
    // would let anyone holding a picture see that the diary has it.
    QString assetPath(const QString &hash) const
    {
        const QString name = key ? QString::fromLatin1(key->derive("tavelle asset name\n" + hash.toLatin1()).toHex()) : hash;
        return kRoot + QStringLiteral("assets/") + name;
    }

    template<typename F>
    auto db(F job)
    {
        return awaitFuture(e.m_worker.run(std::move(job)));
    }

    void checkCancel() const
    {
        if (e.m_cancelled.load())
            throw AppError(cancelledText());
    }

    void progress(const QString &step, qint64 done, qint64 total) const
    {
        if (e.m_progress)
            e.m_progress(step, done, total);
    }

    QString work(const QString &name) const { return e.m_workDir + QLatin1Char('/') + name; }

    // ---- reading the server

    // The other machines' logs; also whether this machine's own log is there.
    QStringList devices(bool &ownThere)
    {
        const QList<DavResource> members = awaitFuture(e.m_client.list(kRoot + QStringLiteral("log/"), true));
        QStringList out;
        ownThere = false;
        for (const DavResource &r : members) {
            const QString name = lastSegment(r.path);
            if (!r.isCollection || !validDevice(name))
                continue;
            if (name == state.device)
                ownThere = true;
            else
                out.append(name);
        }
        out.sort();
        return out;
    }

    // Batch `seq` of `device`, or none when the log ends before it.
    std::optional<QList<SyncRevision>> fetchBatch(const QString &device, qint64 seq)
    {
        const QString encoded = work(QStringLiteral("in.batch"));
        const QString plain = work(QStringLiteral("in.jsonl"));
        if (!awaitFuture(e.m_client.downloadIfExists(logFolder(device) + seqName(seq), encoded)))
            return std::nullopt;
        SyncCodec::decodeFile(encoded, plain, SyncCodec::Kind::Batch, key.get());
        QFile::remove(encoded);
        QFile in(plain);
        if (!in.open(QIODevice::ReadOnly))
            throw AppError(SyncEngine::tr("无法读取 %1: %2").arg(plain, in.errorString()));
        QList<SyncRevision> batch;
        while (!in.atEnd()) {
            const QByteArray line = in.readLine().trimmed();
            if (!line.isEmpty())
                batch.append(SyncRevision::fromJsonLine(line));
        }
        in.close();
        QFile::remove(plain);
        return batch;
    }

    // The pictures of a batch, stored in the pictures folder before its notes refer to them; the
    // local name of each (another picture may hold the sender's name here).
    QHash<QString, QString> receivePictures(const QList<SyncRevision> &batch)
    {
        QHash<QString, QString> names; // name + '\n' + hash -> local name
        const QString folder = AppAssetPath::getImage();
        for (const SyncRevision &r : batch) {
            for (auto it = r.assets.begin(); it != r.assets.end(); ++it) {
                const QString key = it.key() + QLatin1Char('\n') + it.value();
                if (names.contains(key))
                    continue;
                checkCancel();
                QString local = it.key();
                const QFileInfo info(folder + local);
                if (info.exists() && localHash(local) != it.value()) {
                    local = info.completeBaseName() + QLatin1Char('-') + it.value().left(8)
                          + (info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix());
                }
                if (!QFileInfo::exists(folder + local) && !receivePicture(it.value(), folder + local)) {
                    qCDebug(lcSync).noquote() << QStringLiteral("picture %1 is not on the server").arg(it.value());
                    local = it.key(); // the link stays as sent
                }
                names.insert(key, local);
            }
        }
        return names;
    }

    bool receivePicture(const QString &hash, const QString &target)
    {
        const QString encoded = work(QStringLiteral("in.asset"));
        const QString plain = work(QStringLiteral("in.picture"));
        if (!awaitFuture(e.m_client.downloadIfExists(assetPath(hash), encoded)))
            return false;
        const QString got = SyncCodec::decodeFile(encoded, plain, SyncCodec::Kind::Asset, key.get());
        QFile::remove(encoded);
        if (got != hash) {
            QFile::remove(plain);
            throw AppError(SyncEngine::tr("同步数据已损坏: 图片 %1").arg(hash));
        }
        if (!QFile::rename(plain, target) && !QFile::copy(plain, target))
            throw AppError(SyncEngine::tr("无法保存图片 %1").arg(target));
        QFile::remove(plain);
        pictureHashes.insert(QFileInfo(target).fileName(), hash);
        return true;
    }

    QString localHash(const QString &name)
    {
        auto it = pictureHashes.find(name);
        if (it == pictureHashes.end())
            it = pictureHashes.insert(name, SyncCodec::hashFile(AppAssetPath::getImage() + name));
        return *it;
    }

    void receive(const QStringList &others)
    {
        for (const QString &device : others) {
            for (qint64 seq = state.seen.value(device) + 1;; ++seq) {
                checkCancel();
                progress(SyncEngine::tr("接收"), 0, 0);
                const std::optional<QList<SyncRevision>> batch = fetchBatch(device, seq);
                if (!batch)
                    break;
                const QHash<QString, QString> names = receivePictures(*batch);
                auto applied = std::make_shared<sync_store::Applied>();
                awaitFuture(e.m_notes.writeAround([batch = *batch, device, seq, names, applied](QSqlDatabase &db) {
                    *applied = sync_store::apply(db, batch, device, seq, [&names](const QString &name, const QString &hash) {
                        return names.value(name + QLatin1Char('\n') + hash);
                    });
                    return applied->noteIds;
                }));
                state.seen.insert(device, seq);
                result.received += applied->received;
                result.conflicts += applied->conflicts;
                result.conflictTitles += applied->conflictTitles;
                qCDebug(lcSync).noquote() << QStringLiteral("batch %1/%2 taken in: %3 versions, %4 notes changed")
                                                 .arg(device).arg(seq).arg(batch->size()).arg(applied->received);
            }
        }
    }

    // ---- sending

    // Puts a local file on the server at `path` without replacing anything there: false when
    // `path` exists already. Sent under a name of its own, moved into place, its size checked.
    bool put(const QString &localFile, const QString &path, const QByteArray &type)
    {
        const QString part = partName(path);
        const qint64 size = QFileInfo(localFile).size();
        awaitFuture(e.m_client.upload(localFile, part, type));
        const DavResource uploaded = awaitFuture(e.m_client.stat(part));
        if (uploaded.contentLength >= 0 && uploaded.contentLength != size) {
            awaitFuture(e.m_client.remove(part));
            throw AppError(
                SyncEngine::tr("服务器保存的文件不完整 (%1 / %2 字节)").arg(uploaded.contentLength).arg(size));
        }
        if (!awaitFuture(e.m_client.moveNoOverwrite(part, path))) {
            awaitFuture(e.m_client.remove(part));
            return false;
        }
        return true;
    }

    void makeFolders()
    {
        awaitFuture(e.m_client.makeFolder(logFolder(state.device)));
        awaitFuture(e.m_client.makeFolder(kRoot + QStringLiteral("assets/")));
    }

    void sendPictures(QList<sync_store::Outgoing> &outgoing)
    {
        QStringList toSend;
        for (sync_store::Outgoing &o : outgoing) {
            QMap<QString, QString> hashed;
            for (auto it = o.revision.assets.begin(); it != o.revision.assets.end(); ++it) {
                if (!QFileInfo::exists(AppAssetPath::getImage() + it.key()))
                    continue; // a link to a picture that is not here: nothing to send
                const QString hash = localHash(it.key());
                hashed.insert(it.key(), hash);
                if (!toSend.contains(hash))
                    toSend.append(hash);
            }
            o.revision.assets = hashed;
        }
        QHash<QString, QString> fileOf;
        for (auto it = pictureHashes.begin(); it != pictureHashes.end(); ++it)
            fileOf.insert(it.value(), it.key());
        qint64 done = 0;
        for (const QString &hash : toSend) {
            checkCancel();
            progress(SyncEngine::tr("发送图片"), done++, toSend.size());
            if (db([hash](QSqlDatabase &d) { return sync_store::assetSent(d, hash); }))
                continue;
            const QString encoded = work(QStringLiteral("out.asset"));
            const QString got = SyncCodec::encodeFile(AppAssetPath::getImage() + fileOf.value(hash), encoded, SyncCodec::Kind::Asset, key.get());
            if (got != hash)
                throw AppError(SyncEngine::tr("图片在发送时被改动: %1").arg(fileOf.value(hash)));
            put(encoded, assetPath(hash), "application/octet-stream"); // there already: the same bytes
            QFile::remove(encoded);
            db([hash](QSqlDatabase &d) { sync_store::markAssetSent(d, hash); });
        }
    }

    // One batch file of `revisions`; false when this machine's log holds `seq` already.
    bool sendBatch(const QList<sync_store::Outgoing> &batch, qint64 seq)
    {
        const QString plain = work(QStringLiteral("out.jsonl"));
        const QString encoded = work(QStringLiteral("out.batch"));
        {
            QSaveFile out(plain);
            if (!out.open(QIODevice::WriteOnly))
                throw AppError(SyncEngine::tr("无法写入 %1: %2").arg(plain, out.errorString()));
            for (const sync_store::Outgoing &o : batch)
                out.write(o.revision.toJsonLine());
            if (!out.flush() || !out.commit())
                throw AppError(SyncEngine::tr("无法写入 %1: %2").arg(plain, out.errorString()));
        }
        SyncCodec::encodeFile(plain, encoded, SyncCodec::Kind::Batch, key.get());
        QFile::remove(plain);
        const bool placed = put(encoded, logFolder(state.device) + seqName(seq), "application/octet-stream");
        QFile::remove(encoded);
        return placed;
    }

    // Sends the local changes a batch at a time, so memory does not grow with the diary. A record
    // written again while the sync runs goes in a later batch; the number of batches is bounded, so
    // steady typing cannot keep a sync going.
    void send()
    {
        // As many batches as the changes found at the start need, and one for what comes meanwhile.
        const qint64 waiting = db([](QSqlDatabase &d) { return sync_store::changedCount(d); });
        qint64 batches = waiting / kBatchVersions + 2;
        int clashes = 0;
        while (batches-- > 0) {
            checkCancel();
            QList<sync_store::Outgoing> batch = db([device = state.device](QSqlDatabase &d) {
                return sync_store::collect(d, device, kBatchVersions);
            });
            if (batch.isEmpty()) {
                // Only records that had nothing to send after all, now settled; look again.
                if (db([](QSqlDatabase &d) { return sync_store::changedCount(d); }) == 0)
                    return;
                continue;
            }
            if (state.ownSeq == 0)
                makeFolders();
            sendPictures(batch);
            for (sync_store::Outgoing &o : batch)
                o.revision.rev = o.revision.computeRev();
            progress(SyncEngine::tr("发送"), result.sent, 0);
            const qint64 seq = state.ownSeq + 1;
            if (!sendBatch(batch, seq)) {
                // Sent by an earlier run that ended before it recorded so: take it as sent.
                ++batches;
                if (++clashes > 8)
                    throw AppError(SyncEngine::tr("服务器上本机的同步记录与本地不一致"));
                const auto own = fetchBatch(state.device, seq);
                db([own = own.value_or(QList<SyncRevision>()), seq](QSqlDatabase &d) { sync_store::absorbOwn(d, own, seq); });
                state.ownSeq = seq;
                qCDebug(lcSync) << "own batch" << seq << "found on the server: taken as sent";
                continue;
            }
            db([batch, seq](QSqlDatabase &d) { sync_store::markSent(d, batch, seq); });
            state.ownSeq = seq;
            for (const sync_store::Outgoing &o : batch)
                if (o.revision.kind == SyncRevision::Kind::Note)
                    ++result.sent;
        }
    }

    // ---- encryption of the set

    std::optional<KeyWrap> serverKey()
    {
        const QString file = work(QStringLiteral("in.key"));
        if (!awaitFuture(e.m_client.downloadIfExists(keyPath(), file)))
            return std::nullopt;
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            throw AppError(SyncEngine::tr("无法读取 %1: %2").arg(file, in.errorString()));
        const QByteArray json = in.read(8192);
        in.close();
        QFile::remove(file);
        return KeyWrap::fromJson(json);
    }

    // Puts this diary's key record on the server: in place of an older one, or only where there is
    // none (false when another machine was first).
    bool sendKey(const KeyWrap &wrap, bool replace)
    {
        const QString file = work(QStringLiteral("out.key"));
        {
            QSaveFile out(file);
            if (!out.open(QIODevice::WriteOnly) || out.write(wrap.toJson()) < 0 || !out.flush() || !out.commit())
                throw AppError(SyncEngine::tr("无法写入 %1: %2").arg(file, out.errorString()));
        }
        awaitFuture(e.m_client.makeFolder(kRoot));
        bool placed = true;
        if (replace)
            awaitFuture(e.m_client.upload(file, keyPath(), "application/json"));
        else
            placed = put(file, keyPath(), "application/json");
        QFile::remove(file);
        return placed;
    }

    // Everything of the set: its logs and pictures (the key record goes last, or stays).
    void emptyServer()
    {
        qCDebug(lcSync) << "taking the set's data off the server";
        awaitFuture(e.m_client.remove(kRoot + QStringLiteral("log/")));
        awaitFuture(e.m_client.remove(kRoot + QStringLiteral("assets/")));
    }

    bool serverHasData()
    {
        const QList<DavResource> logs = awaitFuture(e.m_client.list(kRoot + QStringLiteral("log/"), true));
        return std::any_of(logs.begin(), logs.end(),
                           [](const DavResource &r) { return lastSegment(r.path) != QLatin1String("log"); });
    }

    // Decides whether this sync is encrypted and with which key. The key record on the server
    // says how the set is kept: a machine holding another key, or none, joins it with the passphrase;
    // a machine that turned encryption on makes a plain set encrypted (its plain data is removed and
    // every machine sends its diary again), one that turned it off makes its own encrypted set plain.
    void settleEncryption()
    {
        const DiaryEncryption::State local = DiaryEncryption::state();
        std::optional<KeyWrap> server = serverKey();
        QString setKey;
        if (server && local.enabled && local.wrap->keyId() == server->keyId()) {
            key = DiaryEncryption::diaryKey();
            if (!server->madeWith(*key))
                throw AppError(SyncEngine::tr("服务器上的加密密钥记录不可信, 已停止同步"));
            // A new passphrase travels through the record; the later change wins.
            if (local.wrap->changedAtMs() > server->changedAtMs())
                sendKey(*local.wrap, true);
            else if (server->changedAtMs() > local.wrap->changedAtMs())
                DiaryEncryption::saveEnabled(*server);
            setKey = key->id();
        } else if (server && !local.enabled && local.retiredKeyId == server->keyId()) {
            emptyServer();
            awaitFuture(e.m_client.remove(keyPath()));
            DiaryEncryption::clearRetired();
            qCDebug(lcSync) << "encryption turned off: the set is plain again";
        } else if (server) {
            checkCancel();
            key = DiaryEncryption::keyFor(
                server->keyId(), server, SyncEngine::tr("服务器上的同步数据已加密, 请输入加密密码"));
            DiaryEncryption::adopt(*server, key);
            setKey = key->id();
            qCDebug(lcSync).noquote() << "joined the encrypted set of key" << setKey;
        } else if (local.enabled) {
            key = DiaryEncryption::diaryKey();
            if (serverHasData())
                emptyServer();
            if (!sendKey(*local.wrap, false))
                throw AppError(SyncEngine::tr("另一台机器刚刚加密了同步数据, 请再同步一次"));
            setKey = key->id();
            qCDebug(lcSync).noquote() << "the set is encrypted from now on, key" << setKey;
        } else if (!local.retiredKeyId.isEmpty()) {
            DiaryEncryption::clearRetired();
        }
        if (setKey != state.setKey) {
            // Another set: this machine starts a new log in it and reads every other one again.
            state = db([setKey](QSqlDatabase &d) { return sync_store::joinSet(d, setKey); });
        }
    }

    SyncResult run()
    {
        QDir().mkpath(e.m_workDir);
        state = db([](QSqlDatabase &d) { return sync_store::open(d); });
        checkCancel();
        progress(SyncEngine::tr("连接"), 0, 0);
        settleEncryption();
        bool ownThere = false;
        const QStringList others = devices(ownThere);
        if (state.ownSeq > 0 && !ownThere) {
            // The server lost this machine's log (a new or emptied folder): send everything again.
            qCDebug(lcSync) << "own log missing on the server: starting a new one";
            state = db([](QSqlDatabase &d) { return sync_store::restartLog(d); });
        }
        receive(others);
        send();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        db([now](QSqlDatabase &d) { sync_store::setLastSync(d, now); });
        result.finishedAt = QDateTime::fromMSecsSinceEpoch(now);
        return result;
    }
};

SyncEngine::SyncEngine(WebDavClient &client, DbWorker &worker, NoteRepositoryImpl &notes, QString workDir,
                       const std::atomic_bool &cancelled, Progress progress)
    : m_client(client), m_worker(worker), m_notes(notes), m_workDir(std::move(workDir)), m_cancelled(cancelled),
      m_progress(std::move(progress))
{
}

SyncResult SyncEngine::run()
{
    Impl impl{*this, {}, {}, {}};
    try {
        SyncResult r = impl.run();
        QDir(m_workDir).removeRecursively();
        return r;
    } catch (...) {
        QDir(m_workDir).removeRecursively();
        throw;
    }
}
