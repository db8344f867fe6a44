#pragma once

#include <QString>
#include <optional>

class QSqlDatabase;

// Makes a diary whole again after a restore or backup that was cut off (killed, power lost).
//
// A restore that has staged its pictures writes a marker file beside the assets folder with a
// token, and puts the same token into the database file inside the transaction that replaces the
// tables. At the next open the token in the database tells whether that transaction committed:
// then the picture swap is finished, otherwise undone. Either way the diary is wholly the new or
// wholly the old one.
namespace RestoreRecovery {

struct Marker {
    qint32 token = 0;
    bool hasPictures = false; // the restored diary has an assets folder
};

// `diaryDir`/restore-progress.json.
QString markerPath(const QString &diaryDir);
// Written and synced to disk (file and folder) before it returns; throws AppError.
void writeMarker(const QString &diaryDir, const Marker &marker);
// Synced away; throws AppError when it stays.
void removeMarker(const QString &diaryDir);
std::optional<Marker> readMarker(const QString &diaryDir);

// Inside the restore's transaction: a fresh token, different from the one the file holds, is put
// into the file and returned.
qint32 stampToken(QSqlDatabase &db);
// Inside the transaction that undoes a restore: the file holds no restore's token any more.
void clearToken(QSqlDatabase &db);

// At every open of the diary, once the database is open and before anything else reads the
// pictures: finishes or undoes a restore that was cut off, then clears the working folders that
// cut-off chains leave behind. Answers a sentence for the user when it repaired something, else
// an empty text. Throws AppError when the diary cannot be made whole.
QString finishInterrupted(const QString &diaryDir);

} // namespace RestoreRecovery
