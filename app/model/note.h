#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// One diary entry, a row of table `note`.
struct Note {
    qint64 id;
    QString title;
    QString content;
    qint64 categoryId = -1;
    int weather = 1;
    int weatherLevel = 0;
    QString location;
    int isRemove = 0;
    qint64 time;
    QString mood = QStringLiteral("MOOD_HAPPY");
    QString moodLevel = QStringLiteral("LOW");
    int contentType = 2;

    // Defaults; id and time are "now", and id is unique within the process even when two notes
    // are made in the same millisecond (it moves past the last id handed out).
    Note();
    // A record whose fields the caller fills (rows read back); does not read the clock.
    struct Blank {};
    explicit Note(Blank) : id(0), time(0) {}

    static Note from(qint64 id, QString title, QString content, qint64 categoryId, int weather, int weatherLevel,
                     QString location, int isRemove, qint64 time, QString mood, QString moodLevel);
    // Throws std::invalid_argument naming the key when a required key is missing or of the wrong kind.
    static Note fromJson(const nlohmann::ordered_json &map);
    nlohmann::ordered_json toJson() const;

    bool operator==(const Note &) const = default;
};

// Next unique id at or after nowMs (exposed for records built elsewhere).
qint64 nextNoteId(qint64 nowMs);
