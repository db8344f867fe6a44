#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// The YAML header between two "---" lines at the top of a Markdown file. Values are kept as the
// text they hold (a scalar as a QString, a list of scalars as a QStringList), in the file's order;
// what they mean is the caller's business.
struct FrontMatter {
    QList<QPair<QString, QVariant>> fields;
    QString body;

    bool has(const QString &key) const;
    // The scalar under key ("" when missing or a list).
    QString text(const QString &key) const;
    // A list under key; a lone scalar is a list of one, a comma-separated scalar is split.
    QStringList list(const QString &key) const;
    void set(const QString &key, const QVariant &value);
};

// Splits text into its header and body. Text without a header is all body. Throws AppError
// naming what is wrong when the header is not YAML, not a mapping, or holds a nested mapping.
FrontMatter readFrontMatter(const QString &text);

// The header (only when there are fields) followed by the body. Every value reads back as the
// same text through readFrontMatter.
QString writeFrontMatter(const FrontMatter &matter);
