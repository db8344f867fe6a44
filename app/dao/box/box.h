#pragma once

#include "dao/box/box_file.h"
#include "dao/box/box_value.h"
#include "dao/box/type_registry.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

// What reading a damaged box did: the original kept byte for byte at `copy`, `lostBytes` removed.
struct BoxRepair {
    QString path;
    QString copy;
    qint64 lostBytes = 0;
    QStringList lostKeys;
    QString text() const;        // for the app's start-up notice
    QString englishText() const; // for the command line
};

// A named key-value box: the whole content in memory, every change appended to its file at once.
// Other processes may have the same box open. A change first reads what they appended (or a file
// their compaction put in place) under the box's lock, so nothing they wrote is lost; a read does
// the same when the file is no longer the one last read, and answers from memory otherwise.
class Box {
public:
    // Compaction runs after a write once more than this many frames in the file are dead...
    static constexpr int kCompactionMinDeadFrames = 60;
    // ...and they exceed this share of the live keys.
    static constexpr double kCompactionDeadRatio = 0.15;

    // Opens (or creates) `dir`/<name>.box; the name is stored lower-case. Throws AppError when the
    // box stays locked, is unreadable or holds a value type that neither the format nor `registry`
    // knows.
    // For a run that only reads: the box as its file holds it, read without the lock and writing
    // nothing. Null when that is not enough and open() is needed: no file yet, an append or a
    // compaction half-way, any damage (which open() repairs). Later changes lock as usual.
    static std::unique_ptr<Box> openToRead(const QString &dir, const QString &name,
                                           std::shared_ptr<const TypeRegistry> registry);
    static std::unique_ptr<Box> open(const QString &dir, const QString &name,
                                     std::shared_ptr<const TypeRegistry> registry);
    ~Box();
    Box(const Box &) = delete;
    Box &operator=(const Box &) = delete;

    const QString &name() const { return m_name; }
    QString path() const;

    // Reads see other processes' changes up to the moment of the call. A refresh that cannot be
    // made (the lock stays taken, the disk fails) is logged and the reads answer from memory.
    QStringList keys() const;
    int length() const;
    bool containsKey(const BoxKey &key) const;
    // Nothing when the key is absent. Valid until the next call on this box.
    const BoxValue *value(const BoxKey &key) const;

    // Typed reads: the default when the key is absent; AppError when the stored value has another
    // kind (null included).
    qint64 getInteger(const BoxKey &key, qint64 defaultValue) const;
    double getDouble(const BoxKey &key, double defaultValue) const;
    bool getBool(const BoxKey &key, bool defaultValue) const;
    QString getText(const BoxKey &key, const QString &defaultValue) const;
    // Nothing when absent or null; AppError for another kind.
    template<typename T>
    std::optional<T> getRecord(const BoxKey &key) const
    {
        const BoxValue *v = value(key);
        if (!v || v->isNull())
            return std::nullopt;
        if (const T *record = v->recordAs<T>())
            return *record;
        throwWrongKind(key, QStringLiteral("a record of type %1").arg(m_registry->typeIdOf<T>()), *v);
    }

    // Reads other processes' changes, then appends this one and changes memory. When the write
    // fails, the key keeps its former value and AppError is thrown.
    void put(const BoxKey &key, BoxValue value);
    template<typename T>
    void putRecord(const BoxKey &key, T record)
    {
        put(key, BoxValue::record(m_registry->typeIdOf<T>(), std::move(record)));
    }
    // Deleting an absent key writes nothing.
    void remove(const BoxKey &key);

    // Every key with its value; records through their adapters (which leave secrets out).
    nlohmann::ordered_json toJson() const;

    // Frames in the file, and those among them that no longer hold a live value.
    int frameCount() const { return m_frameCount; }
    // What opening (or a later read) had to repair, with where the original was kept; none when nothing.
    const std::optional<BoxRepair> &repair() const { return m_repair; }
    int deadFrameCount() const { return m_frameCount - int(m_entries.size()); }

private:
    Box(QString name, std::unique_ptr<BoxFile> file, std::shared_ptr<const TypeRegistry> registry);
    // Before a read: catches up when the file changed since it was read.
    void refresh() const;
    // Under the lock: reads what was appended since, or the whole file when another one is in
    // place or it was cut. Memory changes only once the file has been read.
    void catchUp() const;
    void loadWhole() const;
    void change(const BoxKey &key, const std::optional<BoxValue> &value);
    void compactIfNeeded();
    // Writes the live entries as a new file (compaction, and repair of a damaged one).
    void rewrite() const;
    void noteRepair(BoxRepair repair, const QString &damage, qsizetype offset) const;
    // A byte-exact copy of the file as it was read; its path. Throws AppError.
    QString keepCopy(const QByteArray &bytes) const;
    [[noreturn]] void throwWrongKind(const BoxKey &key, const QString &expected, const BoxValue &found) const;
    nlohmann::ordered_json valueJson(const BoxValue &value) const;

    QString m_name;
    std::unique_ptr<BoxFile> m_file;
    std::shared_ptr<const TypeRegistry> m_registry;
    // What the file held when it was last read, kept in step by reads, which may refresh it.
    mutable std::map<BoxKey, BoxValue> m_entries;
    mutable int m_frameCount = 0;
    mutable std::optional<BoxRepair> m_repair;
    mutable std::optional<BoxFile::Identity> m_seen; // the file as it was last read or written
};
