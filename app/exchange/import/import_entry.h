#pragma once

#include "exchange/vocabulary.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A picture an entry links: `link` is the target exactly as the entry's text writes it, `file` the
// picture's path in the unpacked source.
struct ImportPicture {
    QString link;
    QString file;
};

// One entry of another diary, read but not yet written: the fields the app keeps, in its terms.
struct ImportEntry {
    // The source's own id ("" when it has none: the entry is then known by its time and text).
    QString sourceId;
    QString title;
    QString body;
    qint64 time = 0; // ms since 1970
    QString location;
    std::optional<Vocabulary::Mood> mood;
    std::optional<Vocabulary::Weather> weather;
    // The first names the entry's category.
    QStringList tags;
    QList<ImportPicture> pictures;
};
