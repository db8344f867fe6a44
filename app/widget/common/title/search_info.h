/*
 * Holds a keyword with an optional year and month as one comparable value that can travel in a
 * QVariant.
 */
#pragma once

#include <QMetaType>
#include <QString>
#include <optional>

// What the search title asks the note list to look for.
struct SearchInfo {
    QString keywords;
    std::optional<int> year;
    std::optional<int> month; // 1..12

    QString toString() const
    {
        const auto text = [](const std::optional<int> &v) {
            return v ? QString::number(*v) : QStringLiteral("null");
        };
        return QStringLiteral("SearchInfo{keywords: ") + keywords + QStringLiteral(", year: ") + text(year) +
               QStringLiteral(", month: ") + text(month) + QStringLiteral("}");
    }

    // Compares member by member: an unset year differs from every set one, and keywords match
    // case-sensitively.
    bool operator==(const SearchInfo &) const = default;
};

Q_DECLARE_METATYPE(SearchInfo)
