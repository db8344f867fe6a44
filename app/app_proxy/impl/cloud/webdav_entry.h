#pragma once

#include <QString>
#include <optional>

// One member of a listed server folder, as the backup card sees it.
struct WebDavEntry {
    QString path;  // below the account's address: "/dayLume/<name>", with a final "/" for a folder
    QString name;  // the last part of the decoded address
    bool isFolder = false;
    qint64 size = -1;
    std::optional<qint64> createTime; // ms since 1970, when the server gave it
    std::optional<qint64> modifyTime;
};
