/*
 * Turns one saved version of a note or category into a line of JSON and back, and names it by a
 * hash of its content. A single canonical form feeds both the hash and the line, so a line that is
 * read back can be checked by hashing it again. Note and category rows become field objects and
 * come back through paired functions whose key names must match. A separate scan lists the
 * pictures a text links to, which is how a version's assets get their names.
 */
#include "sync/sync_revision.h"

#include "app_proxy/app_path.h"
#include "utils/app_error.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRegularExpression>

namespace {

std::string utf8(const QString &s) { return s.toStdString(); }
QString text(const nlohmann::ordered_json &j, const char *key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}
// A value of another JSON type counts as missing too: 3.0 or true gives `otherwise`, as does an
// absent key.
qint64 number(const nlohmann::ordered_json &j, const char *key, qint64 otherwise)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<qint64>() : otherwise;
}

// The ordered JSON keeps keys in the order they are inserted, so these statements fix the bytes
// that are hashed. Moving, renaming or adding a key changes the ids, and lines already written
// would then fail the check in fromJsonLine().
nlohmann::ordered_json identity(const SyncRevision &r)
{
    nlohmann::ordered_json j;
    j["kind"] = r.kind == SyncRevision::Kind::Note ? "note" : "category";
    j["uid"] = utf8(r.uid);
    // Sorted so that parents (b, a) and (a, b) give the same id.
    QStringList parents = r.parents;
    parents.sort();
    j["parents"] = nlohmann::ordered_json::array();
    for (const QString &p : parents)
        j["parents"].push_back(utf8(p));
    j["deleted"] = r.deleted;
    j["fields"] = r.fields;
    j["assets"] = nlohmann::ordered_json::object();
    for (auto it = r.assets.begin(); it != r.assets.end(); ++it)
        j["assets"][utf8(it.key())] = utf8(it.value());
    return j;
}

} // namespace

// Hashes the compact dump of identity() and keeps 40 of the 64 hex digits, which is the first 20
// bytes of the digest.
QString SyncRevision::computeRev() const
{
    const std::string canonical = identity(*this).dump();
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayView(canonical.data(), qsizetype(canonical.size())), QCryptographicHash::Sha256)
            .toHex()
            .left(40));
}

QByteArray SyncRevision::toJsonLine() const
{
    nlohmann::ordered_json j = identity(*this);
    j["rev"] = utf8(rev);
    // Replaces the sorted list from identity() with the version's own order; the key keeps its
    // place in the line.
    j["parents"] = nlohmann::ordered_json::array();
    for (const QString &p : parents)
        j["parents"].push_back(utf8(p));
    j["editedAt"] = editedAt;
    j["device"] = utf8(device);
    const std::string s = j.dump();
    // dump() escapes line breaks inside strings, so this newline is the one that ends the record.
    return QByteArray(s.data(), qsizetype(s.size())) + '\n';
}

SyncRevision SyncRevision::fromJsonLine(const QByteArray &line)
{
    SyncRevision r;
    try {
        const auto j = nlohmann::ordered_json::parse(line.constData(), line.constData() + line.size());
        const std::string kind = j.at("kind").get<std::string>();
        if (kind != "note" && kind != "category")
            throw AppError(QStringLiteral("unknown kind"));
        r.kind = kind == "note" ? Kind::Note : Kind::Category;
        r.uid = QString::fromStdString(j.at("uid").get<std::string>());
        r.rev = QString::fromStdString(j.at("rev").get<std::string>());
        for (const auto &p : j.at("parents"))
            r.parents.append(QString::fromStdString(p.get<std::string>()));
        r.deleted = j.at("deleted").get<bool>();
        // editedAt and device are not part of the hash and may be missing; the keys read with at()
        // must be there, or the line is refused.
        r.editedAt = j.value("editedAt", qint64(0));
        r.device = QString::fromStdString(j.value("device", std::string()));
        r.fields = j.at("fields");
        if (!r.fields.is_object())
            throw AppError(QStringLiteral("fields"));
        for (auto it = j.at("assets").begin(); it != j.at("assets").end(); ++it)
            r.assets.insert(QString::fromStdString(it.key()), QString::fromStdString(it.value().get<std::string>()));
    } catch (const AppError &) {
        // The short causes thrown above end here, so the caller gets the same message for a bad
        // kind as for broken JSON.
        throw AppError(QCoreApplication::translate("SyncRevision", "同步数据里有一行无法读取"));
    } catch (const std::exception &) {
        throw AppError(QCoreApplication::translate("SyncRevision", "同步数据里有一行无法读取"));
    }
    // The parsed fields keep the key order of the line, so hashing them again gives the sender's
    // bytes unless something changed on the way.
    if (r.uid.isEmpty() || r.rev != r.computeRev())
        throw AppError(QCoreApplication::translate("SyncRevision", "同步数据里有一行与其标识不符"));
    // The key serves as a file name in the pictures folder, so a path separator or a leading dot
    // is refused. 64 is the length of a SHA-256 in hex; the digits themselves are not looked at.
    for (auto it = r.assets.begin(); it != r.assets.end(); ++it)
        if (it.key().contains(QLatin1Char('/')) || it.key().contains(QLatin1Char('\\')) || it.key().startsWith(QLatin1Char('.'))
            || it.value().size() != 64)
            throw AppError(QCoreApplication::translate("SyncRevision", "同步数据里有一个无效的图片名"));
    return r;
}

nlohmann::ordered_json SyncRevision::noteFields(const Note &n, const QString &categoryUid)
{
    nlohmann::ordered_json j;
    j["title"] = utf8(n.title);
    j["content"] = utf8(n.content);
    j["category"] = utf8(categoryUid);
    j["weather"] = n.weather;
    j["weatherLevel"] = n.weatherLevel;
    j["location"] = utf8(n.location);
    j["isRemove"] = n.isRemove;
    j["time"] = n.time;
    j["mood"] = utf8(n.mood);
    j["moodLevel"] = utf8(n.moodLevel);
    j["contentType"] = n.contentType;
    return j;
}

// Missing texts become empty and missing numbers fall back to the given default, except `time`,
// which keeps what the note had. A nonzero isRemove is stored as 1.
void SyncRevision::applyNoteFields(const nlohmann::ordered_json &j, Note &n)
{
    n.title = text(j, "title");
    n.content = text(j, "content");
    n.weather = int(number(j, "weather", 0));
    n.weatherLevel = int(number(j, "weatherLevel", 0));
    n.location = text(j, "location");
    n.isRemove = number(j, "isRemove", 0) ? 1 : 0;
    n.time = number(j, "time", n.time);
    n.mood = text(j, "mood");
    n.moodLevel = text(j, "moodLevel");
    n.contentType = int(number(j, "contentType", 2));
}

QString SyncRevision::categoryUidOf(const nlohmann::ordered_json &j) { return text(j, "category"); }

// noteCount and parentCategoryId are left out, so they stay a matter of each machine and a change
// to them alone makes no new version.
nlohmann::ordered_json SyncRevision::categoryFields(const Category &c)
{
    nlohmann::ordered_json j;
    j["name"] = utf8(c.categoryName);
    j["cover"] = utf8(c.categoryCover);
    j["desc"] = utf8(c.categoryDesc);
    j["bgColor"] = c.bgColor;
    j["isDefault"] = c.isDefault;
    j["isLock"] = c.isLock;
    j["time"] = c.time;
    return j;
}

void SyncRevision::applyCategoryFields(const nlohmann::ordered_json &j, Category &c)
{
    c.categoryName = text(j, "name");
    c.categoryCover = text(j, "cover");
    c.categoryDesc = text(j, "desc");
    c.bgColor = number(j, "bgColor", c.bgColor);
    c.isDefault = int(number(j, "isDefault", c.isDefault));
    c.isLock = int(number(j, "isLock", c.isLock));
    c.time = number(j, "time", c.time);
}

QStringList referencedPictures(const QString &text)
{
    // Plain link targets, and the <…> form the editor writes for names with spaces or brackets
    // (with "<" and ">" escaped inside).
    static const QRegularExpression link(
        QStringLiteral("<assets:///image/([^>\\n/\\\\]+)>|assets:///image/([^)\\s\"'<>/\\\\]+)"));
    QStringList names;
    if (!text.contains(QLatin1String("assets:///image/")))
        return names;
    for (auto it = link.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString name = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        name.replace(QLatin1String("%3C"), QLatin1String("<")).replace(QLatin1String("%3E"), QLatin1String(">"));
        // fromJsonLine() refuses a name with a leading dot, so listing one would make a version no
        // machine could read back. A picture linked twice is listed once.
        if (!name.startsWith(QLatin1Char('.')) && !names.contains(name))
            names.append(name);
    }
    return names;
}
