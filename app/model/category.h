/*
 * Describes a category and its JSON form. A default-built one takes id and time from the clock,
 * while one built from Blank has 0 in both until its caller fills them; equality compares all
 * fields.
 */
#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// One category, a row of table `category`.
struct Category {
    // id and time have no initialiser, so a constructor must set both.
    qint64 id;
    QString categoryName;
    QString categoryCover;
    QString categoryDesc;
    int noteCount = 0;
    qint64 bgColor = 16777215;
    int isDefault = 1;
    int isLock = 0;
    qint64 time;
    qint64 parentCategoryId = -1;

    Category();
    // Empty tag that selects the constructor below.
    struct Blank {};
    explicit Category(Blank) : id(0), time(0) {}

    static Category from(qint64 id, QString categoryName, QString categoryCover, QString categoryDesc, int noteCount,
                         qint64 bgColor, int isDefault, int isLock, qint64 time, qint64 parentCategoryId);
    static Category fromJson(const nlohmann::ordered_json &map);
    nlohmann::ordered_json toJson() const;
    // Text form for log lines.
    QString toString() const;

    bool operator==(const Category &) const = default;
};
