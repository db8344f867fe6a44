/*
 * Splits a text into a YAML header and a body, and joins the two again. The header becomes an
 * ordered list of keys whose values are strings or lists of strings, so numbers and truth values
 * stay as written. Text without a complete header is all body, whereas a closed header that is not
 * a flat map throws AppError. Writing puts the fields back in list order.
 */
#include "exchange/front_matter.h"

#include "utils/app_error.h"

#include <QCoreApplication>
#include <yaml-cpp/yaml.h>

namespace {

QString fromYaml(const std::string &s) { return QString::fromStdString(s); }

QString headerError(const QString &detail)
{
    return QCoreApplication::translate("FrontMatter", "文件头不是有效的 YAML: %1").arg(detail);
}

// Allows one level of nesting: a scalar becomes a string, a sequence of scalars a string list, and
// null an empty string. A map, or a list inside a list, throws with the key's name in the message.
QVariant readValue(const QString &key, const YAML::Node &node)
{
    if (node.IsNull())
        return QString();
    if (node.IsScalar())
        return fromYaml(node.Scalar());
    if (node.IsSequence()) {
        QStringList items;
        for (const auto &item : node) {
            if (!item.IsScalar() && !item.IsNull())
                throw AppError(headerError(
                    QCoreApplication::translate("FrontMatter", "“%1” 的列表里有嵌套的值").arg(key)));
            items << (item.IsNull() ? QString() : fromYaml(item.Scalar()));
        }
        return items;
    }
    throw AppError(headerError(QCoreApplication::translate("FrontMatter", "“%1” 的值是嵌套的结构").arg(key)));
}

// A "---" or "..." line ends the header; returns the index after that line's end, or -1.
qsizetype headerEnd(const QString &text, qsizetype from, qsizetype *bodyStart)
{
    qsizetype pos = from;
    while (pos < text.size()) {
        qsizetype eol = text.indexOf(u'\n', pos);
        const qsizetype lineEnd = eol < 0 ? text.size() : eol;
        QStringView line = QStringView(text).mid(pos, lineEnd - pos);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed() == u"---" || line.trimmed() == u"...") {
            *bodyStart = eol < 0 ? text.size() : eol + 1;
            // This is where the closing line begins, so the header ends just before it. Where the
            // body starts goes out through `bodyStart`, which stays untouched when no closing line
            // is found.
            return pos;
        }
        if (eol < 0)
            break;
        pos = eol + 1;
    }
    return -1;
}

} // namespace

bool FrontMatter::has(const QString &key) const
{
    for (const auto &[k, v] : fields)
        if (k == key)
            return true;
    return false;
}

QString FrontMatter::text(const QString &key) const
{
    // A key that holds a list gives "", the same as a missing one; has() tells whether the key is
    // there.
    for (const auto &[k, v] : fields)
        if (k == key)
            return v.typeId() == QMetaType::QString ? v.toString() : QString();
    return {};
}

QStringList FrontMatter::list(const QString &key) const
{
    for (const auto &[k, v] : fields) {
        if (k != key)
            continue;
        if (v.typeId() == QMetaType::QStringList)
            return v.toStringList();
        // A plain string is read as a comma-separated list: "a, b,,c" gives a, b and c.
        QStringList out;
        for (const QString &part : v.toString().split(u',', Qt::SkipEmptyParts))
            if (!part.trimmed().isEmpty())
                out << part.trimmed();
        return out;
    }
    return {};
}

// An existing key keeps its place and takes the new value, so keys stay unique and their order
// stable.
void FrontMatter::set(const QString &key, const QVariant &value)
{
    for (auto &[k, v] : fields)
        if (k == key) {
            v = value;
            return;
        }
    fields.append({key, value});
}

FrontMatter readFrontMatter(const QString &input)
{
    FrontMatter out;
    QString text = input;
    // A byte order mark would keep the first line from equalling "---"; it is dropped from the
    // body as well.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const qsizetype firstEol = text.indexOf(u'\n');
    QStringView first = QStringView(text).left(firstEol < 0 ? text.size() : firstEol);
    if (first.endsWith(u'\r'))
        first.chop(1);
    // The opening line must be exactly "---" and have a line after it. Unlike the closing line, it
    // may not carry blanks.
    if (first != u"---" || firstEol < 0) {
        out.body = text;
        return out;
    }
    qsizetype bodyStart = 0;
    const qsizetype end = headerEnd(text, firstEol + 1, &bodyStart);
    // An opening "---" that is never closed is taken for ordinary text, such as a rule at the top
    // of a note.
    if (end < 0) {
        out.body = text;
        return out;
    }
    const QString header = text.mid(firstEol + 1, end - firstEol - 1);
    out.body = text.mid(bodyStart);

    YAML::Node root;
    try {
        root = YAML::Load(header.toStdString());
    } catch (const YAML::Exception &e) {
        throw AppError(headerError(QString::fromStdString(e.msg) + QStringLiteral(" (line %1)").arg(e.mark.line + 2)));
    }
    // An empty header, or one of comments alone, loads as null: no fields, but the body is already
    // set.
    if (root.IsNull())
        return out;
    if (!root.IsMap())
        throw AppError(headerError(QCoreApplication::translate("FrontMatter", "不是“键: 值”的列表")));
    for (const auto &entry : root) {
        if (!entry.first.IsScalar())
            throw AppError(headerError(QCoreApplication::translate("FrontMatter", "键不是文字")));
        const QString key = fromYaml(entry.first.Scalar());
        out.set(key, readValue(key, entry.second));
    }
    return out;
}

QString writeFrontMatter(const FrontMatter &matter)
{
    // No fields means no header at all, not an empty pair of "---" lines.
    if (matter.fields.isEmpty())
        return matter.body;
    YAML::Emitter emitter;
    // Keeps Chinese text readable in the file; the line end style below puts a list on one line,
    // as [a, b].
    emitter.SetOutputCharset(YAML::EmitNonAscii);
    emitter << YAML::BeginMap;
    for (const auto &[key, value] : matter.fields) {
        emitter << YAML::Key << key.toStdString() << YAML::Value;
        if (value.typeId() == QMetaType::QStringList) {
            emitter << YAML::Flow << YAML::BeginSeq;
            for (const QString &item : value.toStringList())
                emitter << item.toStdString();
            emitter << YAML::EndSeq;
        } else {
            const QString s = value.toString();
            // Kept as text on the way back: an empty value would read as null.
            if (s.isEmpty())
                emitter << YAML::DoubleQuoted << "";
            else
                emitter << s.toStdString();
        }
    }
    emitter << YAML::EndMap;
    // The body follows the closing line directly, just where headerEnd() sets the body's start, so
    // reading gives it back without an extra blank line.
    return QStringLiteral("---\n") + QString::fromUtf8(emitter.c_str()) + QStringLiteral("\n---\n") + matter.body;
}
