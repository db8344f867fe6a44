#include "dao/box/box.h"

#include "dao/box/box_codec.h"
#include "dao/box/box_file.h"
#include "dao/box/box_frame.h"
#include "utils/app_error.h"
#include "utils/log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

std::unique_ptr<Box> Box::open(const QString &dir, const QString &name, std::shared_ptr<const TypeRegistry> registry)
{
    const QString lower = name.toLower();
    std::unique_ptr<Box> box(new Box(lower, std::make_unique<BoxFile>(dir, lower), std::move(registry)));
    box->load();
    return box;
}

Box::Box(QString name, std::unique_ptr<BoxFile> file, std::shared_ptr<const TypeRegistry> registry)
    : m_name(std::move(name)), m_file(std::move(file)), m_registry(std::move(registry))
{
}

Box::~Box() = default;

QString Box::path() const { return m_file->path(); }

void Box::load()
{
    const QByteArray bytes = m_file->readAll();
    box_frame::ScanResult scan;
    try {
        scan = box_frame::scan(bytes, *m_registry);
    } catch (const BoxFormatError &e) {
        throw AppError(QStringLiteral("cannot open the settings box %1: %2").arg(path(), QString::fromUtf8(e.what())));
    }
    for (BoxFrame &frame : scan.frames) {
        if (frame.value)
            m_entries.insert_or_assign(frame.key, std::move(*frame.value));
        else
            m_entries.erase(frame.key);
    }
    m_frameCount = int(scan.frames.size());
    if (scan.damagedInside)
        return recoverDamage(bytes, scan);
    if (scan.validLength < bytes.size()) {
        // Usually a write torn by a crash, where only the unfinished last frame is lost; but a
        // damaged last frame looks the same, so the original is kept before anything is cut.
        const QString copy = keepCopy(bytes);
        m_file->truncate(scan.validLength);
        const qint64 cut = bytes.size() - scan.validLength;
        m_repair = BoxRepair{path(), copy, cut, scan.lostKeys};
        qCDebug(lcSettings).noquote() << QStringLiteral("box %1: %2 at offset %3; cut %4 bytes, kept %5")
                    .arg(m_name, scan.damage)
                    .arg(scan.validLength)
                    .arg(cut)
                    .arg(copy);
    }
}

QString Box::keepCopy(const QByteArray &bytes) const
{
    // Byte for byte, under a name no earlier copy has (two repairs can fall in one second).
    const QString stem = path() + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString copy = stem;
    for (int n = 2; QFileInfo::exists(copy) || QFileInfo(copy).isSymLink(); ++n)
        copy = stem + QLatin1Char('-') + QString::number(n);
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(bytes) != bytes.size() || !out.flush())
        throw AppError(QStringLiteral("the settings box %1 is damaged and no copy of it could be kept at %2: %3")
                           .arg(path(), copy, out.errorString()));
    out.close();
    return copy;
}

void Box::recoverDamage(const QByteArray &bytes, const box_frame::ScanResult &scan)
{
    // Damage with intact frames after it is not a torn write: keep the original as it is, then
    // rewrite the box from every intact frame.
    const QString copy = keepCopy(bytes);
    rewrite();
    m_repair = BoxRepair{path(), copy, scan.lostBytes, scan.lostKeys};
    qCDebug(lcSettings).noquote() << QStringLiteral("box %1: %2 at offset %3, %4 bytes lost; kept %5")
                .arg(m_name, scan.damage)
                .arg(scan.validLength)
                .arg(scan.lostBytes)
                .arg(copy);
}

QString BoxRepair::text() const
{
    QString note = QStringLiteral("设置文件 %1 有 %2 字节损坏，已保留原文件副本 %3").arg(path).arg(lostBytes).arg(copy);
    if (!lostKeys.isEmpty())
        note += QStringLiteral("；可能丢失的设置：%1").arg(lostKeys.join(QStringLiteral("、")));
    return note;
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
    QStringList out;
    out.reserve(length());
    for (const auto &[key, value] : m_entries)
        out << key.toString();
    return out;
}

const BoxValue *Box::value(const BoxKey &key) const
{
    auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : &it->second;
}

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

void Box::put(const BoxKey &key, BoxValue value)
{
    write(key, value);
    m_entries.insert_or_assign(key, std::move(value));
    compactIfNeeded();
}

void Box::remove(const BoxKey &key)
{
    if (!containsKey(key))
        return;
    write(key, std::nullopt);
    m_entries.erase(key);
    compactIfNeeded();
}

// Memory changes only after the frame is safely in the file, so a failed write leaves both as they were.
void Box::write(const BoxKey &key, const std::optional<BoxValue> &value)
{
    m_file->append(box_frame::encode(BoxFrame{key, value}, *m_registry));
    ++m_frameCount;
}

void Box::compactIfNeeded()
{
    const int dead = deadFrameCount();
    if (dead <= kCompactionMinDeadFrames || dead <= kCompactionDeadRatio * length())
        return;
    try {
        rewrite();
    } catch (const AppError &e) {
        // The write itself succeeded; an uncompacted file is merely larger.
        qCDebug(lcSettings).noquote() << QStringLiteral("box %1: compaction failed: %2").arg(m_name, e.message());
    }
}

void Box::rewrite()
{
    QByteArray content;
    for (const auto &[key, value] : m_entries)
        content += box_frame::encode(BoxFrame{key, value}, *m_registry);
    m_file->replace(content);
    m_frameCount = length();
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
        return adapter ? adapter->jsonAny(record.value) : nlohmann::ordered_json(nullptr);
    }
    }
    return nullptr;
}

nlohmann::ordered_json Box::toJson() const
{
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto &[key, value] : m_entries)
        j[key.toString().toStdString()] = valueJson(value);
    return j;
}
