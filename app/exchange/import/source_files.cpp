/*
 * Gives the readers checked access to the source: decoded text, parsed JSON, typed fields and file
 * names confined to the root. Data flows from text() through json() to the field getters, which
 * take the parsed object together with the path and place to name in an error. Problems with
 * content go through fail(), which throws, so a getter that returns has either a value of the
 * right kind or the answer for an absent one. inside() differs: it answers an empty string for a
 * name it refuses and leaves the decision to the caller.
 */
#include "exchange/import/source_files.h"

#include "utils/app_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

namespace {
QString kindName(const nlohmann::json &v)
{
    switch (v.type()) {
    case nlohmann::json::value_t::string: return SourceFiles::tr("文字");
    case nlohmann::json::value_t::boolean: return SourceFiles::tr("真假值");
    case nlohmann::json::value_t::array: return SourceFiles::tr("列表");
    case nlohmann::json::value_t::object: return SourceFiles::tr("对象");
    default: return SourceFiles::tr("数字");
    }
}
} // namespace

QString SourceFiles::relative(const QString &path) const
{
    const QString rel = QDir(m_root).relativeFilePath(path);
    // When `path` is the root itself the relative path is empty or ".", which would tell the user
    // nothing, so its own name is shown.
    return rel.isEmpty() || rel == u"." ? QFileInfo(path).fileName() : rel;
}

void SourceFiles::fail(const QString &path, const QString &what) const
{
    throw AppError(tr("%1: %2").arg(relative(path), what));
}

QString SourceFiles::text(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, tr("无法读取 (%1)").arg(file.errorString()));
    // Checked before readAll() so that an oversized file is never loaded. The limit is 512 MiB,
    // and a file of exactly that size still passes.
    if (file.size() > kMaxFileBytes)
        fail(path, tr("文件太大"));
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString out = decoder.decode(bytes);
    // The decoder puts replacement characters in place of invalid bytes and goes on, so the error
    // has to be asked for after decoding.
    if (decoder.hasError())
        fail(path, tr("不是 UTF-8 文本"));
    if (out.startsWith(QChar(0xFEFF)))
        out.remove(0, 1);
    return out;
}

nlohmann::json SourceFiles::json(const QString &path) const
{
    const QByteArray bytes = text(path).toUtf8();
    try {
        return nlohmann::json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const nlohmann::json::parse_error &e) {
        // The byte is counted in the text after its BOM was dropped, so for a file with a BOM it
        // is three less than the position on disk.
        fail(path, tr("不是有效的 JSON (第 %1 字节)").arg(qulonglong(e.byte)));
    }
}

QString SourceFiles::string(const QString &path, const nlohmann::json &obj, const char *key, const QString &where) const
{
    // find() answers end() for a value that is not an object, which would read as an absent key.
    // Callers need to check is_object() first to tell the two apart.
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return {};
    if (!it->is_string())
        fail(path, tr("%1 应为文字, 却是%2").arg(where, kindName(*it)));
    return QString::fromStdString(it->get<std::string>());
}

bool SourceFiles::boolean(const QString &path, const nlohmann::json &obj, const char *key, const QString &where) const
{
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return false;
    if (!it->is_boolean())
        fail(path, tr("%1 应为真假值, 却是%2").arg(where, kindName(*it)));
    return it->get<bool>();
}

std::optional<double> SourceFiles::number(const QString &path, const nlohmann::json &obj, const char *key,
                                          const QString &where) const
{
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number())
        fail(path, tr("%1 应为数字, 却是%2").arg(where, kindName(*it)));
    return it->get<double>();
}

QStringList SourceFiles::strings(const QString &path, const nlohmann::json &obj, const char *key, const QString &where,
                                 const char *objectKey) const
{
    QStringList out;
    const nlohmann::json *list = array(path, obj, key, where);
    if (!list)
        return out;
    int i = 0;
    for (const auto &item : *list) {
        // The place grows with the nesting: the second item of "Tags" is "Tags[1]", and its name
        // field "Tags[1].Name".
        const QString at = QStringLiteral("%1[%2]").arg(where).arg(i++);
        // With objectKey "Name", ["a", {"Name": "b"}] gives "a", "b". An object lacking that key
        // adds an empty string.
        if (item.is_string())
            out << QString::fromStdString(item.get<std::string>());
        else if (objectKey && item.is_object())
            out << string(path, item, objectKey, at + u'.' + QLatin1String(objectKey));
        else
            fail(path, tr("%1 应为文字, 却是%2").arg(at, kindName(item)));
    }
    return out;
}

const nlohmann::json *SourceFiles::array(const QString &path, const nlohmann::json &obj, const char *key,
                                         const QString &where) const
{
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return nullptr;
    if (!it->is_array())
        fail(path, tr("%1 应为列表, 却是%2").arg(where, kindName(*it)));
    // Points into `obj`, so it is valid only while that document lives unchanged. An empty array
    // still gives a pointer; nullptr means absent or null.
    return &*it;
}

const nlohmann::json *SourceFiles::object(const QString &path, const nlohmann::json &obj, const char *key,
                                          const QString &where) const
{
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return nullptr;
    if (!it->is_object())
        fail(path, tr("%1 应为对象, 却是%2").arg(where, kindName(*it)));
    return &*it;
}

QString SourceFiles::inside(const QString &folder, const QString &name) const
{
    QString n = name.trimmed();
    // Refuses web addresses, absolute paths and drive names such as "C:" as they are written.
    if (n.isEmpty() || n.contains(QLatin1String("://")) || n.startsWith(u'/') || n.startsWith(u'\\')
        || (n.size() > 1 && n.at(1) == u':'))
        return {};
    // Decoding can bring in new separators and dots: "%2e%2e/a.png" becomes "../a.png". The
    // comparison with the root therefore comes after this step, on the cleaned path.
    if (n.contains(u'%'))
        n = QUrl::fromPercentEncoding(n.toUtf8());
    n.replace(u'\\', u'/');
    const QString root = QDir::cleanPath(QFileInfo(m_root).absoluteFilePath());
    const QString full = QDir::cleanPath(QDir(folder).absoluteFilePath(n));
    // The added slash matters: without it, root "/tmp/src" would also accept "/tmp/src2/a.png".
    if (!full.startsWith(root + u'/'))
        return {};
    const QFileInfo info(full);
    // A link must not lead outside the source through a symbolic link either.
    if (!info.isFile() || info.isSymLink())
        return {};
    // isSymLink() looks at the last part of the path only. For "pics/a.png" where "pics" is itself
    // a link, the canonical path shows where the file really is.
    const QString canonical = info.canonicalFilePath();
    const QString canonicalRoot = QFileInfo(m_root).canonicalFilePath();
    if (canonical.isEmpty() || !canonical.startsWith(canonicalRoot + u'/'))
        return {};
    return full;
}
