#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// The signed-in user; a record of the settings store (box "user", key "user_info").
struct UserInfo {
    QString avatarUrl;
    qint64 userId = 0;
    QString unionId;
    qint64 registerTime = 0; // milliseconds since the Unix epoch
    QString nickname;
    QString wxOpenId;

    // The service's user object: every key is required; others are ignored.
    // Throws std::invalid_argument naming a missing or mistyped key.
    static UserInfo from(const nlohmann::ordered_json &map);
    // Field names as keys, in stored order.
    nlohmann::ordered_json toJson() const;

    bool operator==(const UserInfo &) const = default;
};
