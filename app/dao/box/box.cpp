/*
 * Keeps a map in memory in step with a file of frames, where a frame with a value sets its key and
 * one without a value erases it. Reads first call refresh(), which compares the file's identity
 * with m_seen and replays only the appended frames or, failing that, the whole file. A change
 * encodes its frame, takes the lock, catches up, appends, and only then touches the map.
 * m_entries, m_frameCount and m_seen must describe the same state of the file, because the next
 * refresh and the compaction decision rest on them.
 */
#include "dao/box/box.h"

#include "dao/box/box_codec.h"
#include "dao/box/box_file.h"
#include "dao/box/box_frame.h"
#include "utils/app_error.h"
#include "utils/log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <limits>

std::unique_ptr<Box> Box::open(const QString &dir, const QString &name, std::shared_ptr<const TypeRegistry> registry)
{
    const QString lower = name.toLower();
    std::unique_ptr<Box> box(new Box(lower, std::make_unique<BoxFile>(dir, lower), std::move(registry)));
    // Held until the return: lock() opens the file that loadWhole() reads, and loadWhole() may cut
    // or rewrite it.
    const BoxFile::Locked locked = box->m_file->lock();
    box->loadWhole();
    return box;
}

std::unique_ptr<Box> Box::openToRead(const QString &dir, const QString &name,
                                     std::shared_ptr<const TypeRegistry> registry)
{
    const QString lower = name.toLower();
    std::unique_ptr<Box> box(new Box(lower, std::make_unique<BoxFile>(dir, lower), std::move(registry)));
    // Empty when there is no file yet, a compaction copy lies beside it, or the file changed
    // during the read.
    auto read = box->m_file->readWithoutLock();
    if (!read)
        return nullptr;
    box_frame::ScanResult scan;
    try {
        scan = box_frame::scan(read->first, *box->m_registry);
    } catch (const BoxFormatError &) {
        // Null instead of an error, so that the caller falls back to open(), which reports the
        // same content with its path.
        return nullptr;
    }
    // Bytes after the last whole frame may be an append still under way in another process, so
    // nothing is cut or reported here.
    if (scan.damagedInside || scan.validLength != read->first.size())
        return nullptr;
    // Frames are replayed in file order, so the last one for a key wins. Set a=1, set a=2, delete
    // a leaves no entry, yet counts as three frames, all of them dead.
    for (BoxFrame &frame : scan.frames) {
        if (frame.value)
            box->m_entries.insert_or_assign(frame.key, std::move(*frame.value));
        else
            box->m_entries.erase(frame.key);
    }
    box->m_frameCount = int(scan.frames.size());
    // The identity belongs to exactly the bytes read above, so the first refresh() takes the lock
    // only if the file has changed since.
    box->m_seen = read->second;
    return box;
}

Box::Box(QString name, std::unique_ptr<BoxFile> file, std::shared_ptr<const TypeRegistry> registry)
    : m_name(std::move(name)), m_file(std::move(file)), m_registry(std::move(registry))
{
}

Box::~Box() = default;

QString Box::path() const { return m_file->path(); }

// Costs one look at the file's identity while nothing has changed. Must not run while this box
// holds its lock: a second lock() throws std::logic_error, and only AppError is caught here.
void Box::refresh() const
{
    // Without the test of m_seen, a box never read and a file that does not exist would compare as
    // equal, both being empty.
    if (m_seen && m_file->identityOnDisk() == m_seen)
        return;
    try {
        const BoxFile::Locked locked = m_file->lock();
        catchUp();
    } catch (const AppError &e) {
        qCWarning(lcSettings).noquote() << QStringLiteral("box %1: answering from memory: %2").arg(m_name, e.message());
    }
}

// Needs the lock, which also guarantees that the open handle is the file now at the path.
void Box::catchUp() const
{
    const BoxFile::Identity now = m_file->identity();
    if (now == m_seen)
        return;
    // The same file grown: only the frames appended since. Whole frames, since every writer
    // appends under the lock; a torn one was left by a writer that died, and is read whole below.
    if (m_seen && now.device == m_seen->device && now.inode == m_seen->inode && now.size > m_seen->size) {
        // The last size seen is a frame boundary, so scanning can start there. With 400 bytes seen
        // and 460 now, only the last 60 are read.
        const QByteArray tail = m_file->readFrom(m_seen->size);
        box_frame::ScanResult scan;
        try {
            scan = box_frame::scan(tail, *m_registry);
        } catch (const BoxFormatError &e) {
            // m_seen stays as it was, so the next access meets the difference again and retries.
            throw AppError(QStringLiteral("cannot read the settings box %1: %2").arg(path(), QString::fromUtf8(e.what())));
        }
        // The tail is applied entirely or not at all; otherwise control falls through to
        // loadWhole(), which repairs the file.
        if (scan.validLength == tail.size()) {
            for (BoxFrame &frame : scan.frames) {
                if (frame.value)
                    m_entries.insert_or_assign(frame.key, std::move(*frame.value));
                else
                    m_entries.erase(frame.key);
            }
            m_frameCount += int(scan.frames.size());
            m_seen = m_file->identity();
            return;
        }
    }
    // Reached when another file is in place, the size shrank, the size is equal but the time
    // differs, or the tail did not scan to its end.
    loadWhole();
}

void Box::loadWhole() const
{
    const QByteArray bytes = m_file->readAll();
    box_frame::ScanResult scan;
    try {
        scan = box_frame::scan(bytes, *m_registry);
    } catch (const BoxFormatError &e) {
        throw AppError(QStringLiteral("cannot open the settings box %1: %2").arg(path(), QString::fromUtf8(e.what())));
    }
    // Built apart from m_entries, so a failure to read the file or to keep the copy leaves the old
    // content in memory.
    std::map<BoxKey, BoxValue> entries;
    for (BoxFrame &frame : scan.frames) {
        if (frame.value)
            entries.insert_or_assign(frame.key, std::move(*frame.value));
        else
            entries.erase(frame.key);
    }
    if (scan.damagedInside) {
        // Damage with intact frames after it is not a torn write: keep the original as it is, then
        // rewrite the box from every intact frame.
        const QString copy = keepCopy(bytes);
        // Must come before rewrite(), which writes out m_entries. rewrite() also sets m_frameCount
        // and m_seen, hence the early return.
        m_entries = std::move(entries);
        rewrite();
        noteRepair(BoxRepair{path(), copy, scan.lostBytes, scan.lostKeys}, scan.damage, scan.validLength);
        return;
    }
    if (scan.validLength < bytes.size()) {
        // Usually a write torn by a crash, where only the unfinished last frame is lost; but a
        // damaged last frame looks the same, so the original is kept before anything is cut.
        const QString copy = keepCopy(bytes);
        // For a 500-byte file valid up to 460, this cuts 40 bytes and the repair reports 40 lost.
        // The cut comes before identity() below, so m_seen holds the shortened size.
        m_file->truncate(scan.validLength);
        noteRepair(BoxRepair{path(), copy, bytes.size() - scan.validLength, scan.lostKeys}, scan.damage,
                   scan.validLength);
    }
    m_entries = std::move(entries);
    m_frameCount = int(scan.frames.size());
    m_seen = m_file->identity();
}

// Called only after the file has been repaired. Every repair is logged, but m_repair keeps the
// first.
void Box::noteRepair(BoxRepair repair, const QString &damage, qsizetype offset) const
{
    qCDebug(lcSettings).noquote() << QStringLiteral("box %1: %2 at offset %3, %4 bytes lost; kept %5")
                .arg(m_name, damage)
                .arg(offset)
                .arg(repair.lostBytes)
                .arg(repair.copy);
    // The first one is what the user is told about at start-up.
    if (!m_repair)
        m_repair = std::move(repair);
}

QString Box::keepCopy(const QByteArray &bytes) const
{
    // Byte for byte, under a name no earlier copy has (two repairs can fall in one second).
    const QString stem = path() + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString copy = stem;
    // exists() follows links and is false for one whose target is gone, so links are tested
    // separately. Further copies within the same second end in -2, -3 and so on.
    for (int n = 2; QFileInfo::exists(copy) || QFileInfo(copy).isSymLink(); ++n)
        copy = stem + QLatin1Char('-') + QString::number(n);
    QFile out(copy);
    // NewOnly refuses a file that appeared after the check above, so no earlier copy is
    // overwritten. The throw comes before the caller has altered the box file.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(bytes) != bytes.size() || !out.flush())
        throw AppError(QStringLiteral("the settings box %1 is damaged and no copy of it could be kept at %2: %3")
                           .arg(path(), copy, out.errorString()));
    out.close();
    return copy;
}

QString BoxRepair::text() const
{
    // The count only picks the plural form; %2 carries the exact one.
    const int forms = int(qMin<qint64>(lostBytes, std::numeric_limits<int>::max()));
    const QString bytes = QString::number(lostBytes);
    if (lostKeys.isEmpty())
        return QCoreApplication::translate(
            "BoxRepair", "设置文件 %1 有 %2 字节损坏，已保留原文件副本 %3", nullptr, forms)
            .arg(path, bytes, copy);
    // One arg() call fills all the placeholders in a single pass, so a path that itself contains
    // something like %4 is left as it is.
    return QCoreApplication::translate(
        "BoxRepair", "设置文件 %1 有 %2 字节损坏，已保留原文件副本 %3；可能丢失的设置：%4", nullptr, forms)
        .arg(path, bytes, copy, lostKeys.join(QCoreApplication::translate("BoxRepair", "、")));
}

QString BoxRepair::englishText() const
{
    QString note = QStringLiteral("settings file %1: %2 damaged bytes removed, the original is kept as %3")
                       .arg(path)
                       .arg(lostBytes)
                       .arg(copy);
    if (!lostKeys.isEmpty())
        note += QStringLiteral(" (settings that may be lost: %1)").arg(lostKeys.join(QStringLiteral(", ")));
    return note;
}

QStringList Box::keys() const
{
    refresh();
    QStringList out;
    out.reserve(qsizetype(m_entries.size()));
    for (const auto &[key, value] : m_entries)
        out << key.toString();
    return out;
}

int Box::length() const
{
    refresh();
    return int(m_entries.size());
}

bool Box::containsKey(const BoxKey &key) const
{
    refresh();
    return m_entries.count(key) != 0;
}

// The pointer leads into m_entries. A later call may refresh, which can erase the entry or replace
// the whole map.
const BoxValue *Box::value(const BoxKey &key) const
{
    refresh();
    auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : &it->second;
}

// Does not refresh, so the value a getter passes in is still valid here. Being noreturn, it lets
// the typed reads end without a return.
void Box::throwWrongKind(const BoxKey &key, const QString &expected, const BoxValue &found) const
{
    throw AppError(QStringLiteral("box %1, key \"%2\": expected %3 but found %4")
                       .arg(m_name, key.toString(), expected, found.kindName()));
}

qint64 Box::getInteger(const BoxKey &key, qint64 defaultValue) const
{
    const BoxValue *v = value(key);
    if (!v)
        return defaultValue;
    if (auto n = v->toInteger())
        return *n;
    throwWrongKind(key, QStringLiteral("an integer"), *v);
}

double Box::getDouble(const BoxKey &key, double defaultValue) const
{
    const BoxValue *v = value(key);
    if (!v)
        return defaultValue;
    if (auto d = v->toDouble())
        return *d;
    throwWrongKind(key, QStringLiteral("a double"), *v);
}

bool Box::getBool(const BoxKey &key, bool defaultValue) const
{
    const BoxValue *v = value(key);
    if (!v)
        return defaultValue;
    if (auto b = v->toBool())
        return *b;
    throwWrongKind(key, QStringLiteral("a boolean"), *v);
}

QString Box::getText(const BoxKey &key, const QString &defaultValue) const
{
    const BoxValue *v = value(key);
    if (!v)
        return defaultValue;
    if (auto t = v->toText())
        return *t;
    throwWrongKind(key, QStringLiteral("a text"), *v);
}

// A value of kind Null is stored like any other and the key stays present; only remove() writes a
// frame without a value.
void Box::put(const BoxKey &key, BoxValue value) { change(key, std::move(value)); }

// Deleting an absent key writes nothing.
void Box::remove(const BoxKey &key) { change(key, std::nullopt); }

// Memory changes only after the frame is safely in the file, so a failed write leaves the key as it was.
void Box::change(const BoxKey &key, const std::optional<BoxValue> &value)
{
    const QByteArray frame = box_frame::encode(BoxFrame{key, value}, *m_registry); // a refused key locks nothing
    const BoxFile::Locked locked = m_file->lock();
    // Has to precede the test for an absent key, since another process may have added or deleted
    // it in the meantime.
    catchUp();
    if (!value && m_entries.count(key) == 0)
        return;
    m_file->append(frame);
    ++m_frameCount;
    if (value)
        m_entries.insert_or_assign(key, *value);
    else
        m_entries.erase(key);
    // Takes in this box's own frame, so the next refresh() does not read it back as someone else's
    // change.
    m_seen = m_file->identity();
    compactIfNeeded();
}

void Box::compactIfNeeded()
{
    // With 100 live keys, 160 frames mean 60 dead ones and nothing happens; at 161 both limits are
    // passed. With 1000 live keys the share decides, and 151 dead frames are needed.
    const int dead = deadFrameCount();
    if (dead <= kCompactionMinDeadFrames || dead <= kCompactionDeadRatio * double(m_entries.size()))
        return;
    try {
        // Still under the lock taken by change(). After a failure m_frameCount is unchanged, so a
        // later change tries again.
        rewrite();
    } catch (const AppError &e) {
        // The write itself succeeded; an uncompacted file is merely larger.
        qCDebug(lcSettings).noquote() << QStringLiteral("box %1: compaction failed: %2").arg(m_name, e.message());
    }
}

// Writes one frame per live key and no deletions. The caller must hold the lock and have m_entries
// up to date, because whatever is not in the map is gone from the new file.
void Box::rewrite() const
{
    QByteArray content;
    for (const auto &[key, value] : m_entries)
        content += box_frame::encode(BoxFrame{key, value}, *m_registry);
    m_file->replace(content);
    m_frameCount = int(m_entries.size());
    // The new file has an identity of its own; without this the next read would load it all again.
    m_seen = m_file->identity();
}

nlohmann::ordered_json Box::valueJson(const BoxValue &value) const
{
    switch (value.kind()) {
    case BoxValue::Kind::Null:
        return nullptr;
    case BoxValue::Kind::Integer:
        return *value.toInteger();
    case BoxValue::Kind::Double:
        return *value.toDouble();
    case BoxValue::Kind::Bool:
        return *value.toBool();
    case BoxValue::Kind::Text:
        return value.toText()->toStdString();
    case BoxValue::Kind::Record: {
        const BoxRecord &record = *value.toRecord();
        const TypeAdapterBase *adapter = m_registry->byTypeId(record.typeId);
        // A record whose type has no adapter becomes null, so one such entry does not stop the
        // whole listing.
        return adapter ? adapter->jsonAny(record.value) : nlohmann::ordered_json(nullptr);
    }
    }
    return nullptr;
}

// ordered_json keeps the order of insertion, so the output follows the key order of the map.
nlohmann::ordered_json Box::toJson() const
{
    refresh();
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto &[key, value] : m_entries)
        j[key.toString().toStdString()] = valueJson(value);
    return j;
}
