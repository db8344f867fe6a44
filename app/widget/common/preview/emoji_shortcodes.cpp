/*
 * Answers shortcode lookups from a hash filled from a tab-separated resource on first use, then
 * shared by lookup() and size().
 */
#include "widget/common/preview/emoji_shortcodes.h"

#include "utils/log.h"

#include <QFile>
#include <QHash>

namespace {

QHash<QString, QString> readTable()
{
    QHash<QString, QString> table;
    QFile file(QStringLiteral(":/emoji/gemoji.tsv"));
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcEditor).noquote() << QStringLiteral("emoji table missing = ") + file.fileName();
        return table;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    table.reserve(lines.size());
    for (const QByteArray &line : lines) {
        const qsizetype tab = line.indexOf('\t');
        // Lines without a tab or with an empty name are skipped; a repeated name keeps its last
        // emoji.
        if (tab > 0)
            table.insert(QString::fromUtf8(line.left(tab)), QString::fromUtf8(line.mid(tab + 1)));
    }
    return table;
}

const QHash<QString, QString> &table()
{
    // A failed read is kept too: the table then stays empty until the program ends.
    static const QHash<QString, QString> shared = readTable();
    return shared;
}

} // namespace

QString EmojiShortcodes::lookup(const QString &name) { return table().value(name); }

qsizetype EmojiShortcodes::size() { return table().size(); }
