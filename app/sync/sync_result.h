#pragma once

#include <QDateTime>
#include <QStringList>

// What one sync did: notes sent and received, and the conflict copies it made.
struct SyncResult {
    int sent = 0;
    int received = 0;
    int conflicts = 0;
    // The titles of the conflict copies ("<title> (冲突副本 yyyy-MM-dd HH:mm)").
    QStringList conflictTitles;
    QDateTime finishedAt;
};
