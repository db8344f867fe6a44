#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// The WebDAV account; a record of the settings store (box "user", key "webdav").
// Only url and account reach the box file; the password lives in the credential store and
// lastLoginTime only in memory.
struct WebDavInfo {
    QString url;
    QString account;
    QString password;
    qint64 lastLoginTime = -1; // milliseconds since the Unix epoch of the last backup or restore

    // The service's WebDAV object: "url", "account" and "password" are required texts.
    // Throws std::invalid_argument naming a missing or mistyped key.
    static WebDavInfo from(const nlohmann::ordered_json &map);
    // The stored fields without the password (safe to print).
    nlohmann::ordered_json toPublicJson() const;

    bool operator==(const WebDavInfo &) const = default;
};
