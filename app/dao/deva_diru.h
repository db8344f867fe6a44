#pragma once

#include "dao/settings_schema.h"
#include "model/web_dav_info.h"
#include "user/user_info.h"

#include <QFuture>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class Box;
struct BoxRepair;
class QObject;
class TypeRegistry;

// The only access point to the settings store: boxes "setting", "user" and "webdav" in the
// store's home (the documents directory). Getters answer from memory, brought up to date first when
// another process (a command-line run beside the app) changed a box; setters write through to the
// box file at once and throw AppError (memory unchanged) when that fails. All calls come from the
// GUI thread.
class DevaDiru {
public:
    static DevaDiru &instance();

    void setHome(const QString &dir);
    QString home() const { return m_home; }

    // Registers the record adapters and opens the three boxes, then reads the WebDAV password back
    // from the credential store. Fails with AppError on any problem, including a box locked by
    // another process for longer than a moment; nothing stays open then. Closes an earlier open first.
    QFuture<void> open();
    // For a run that only reads: the three boxes as their files hold them, read without their locks
    // and writing nothing; the WebDAV password is not read. False, with nothing open, when a box
    // needs open() first (missing, being written, damaged). Closes an earlier open first.
    bool openToRead();
    // Releases the boxes and their locks (tests, command line). Waits for a password still being
    // written to the credential store.
    void close();
    bool isOpen() const { return m_setting != nullptr; }
    // What opening the boxes repaired (damaged files kept aside, settings lost), one line each.
    QStringList recoveryNotes() const;
    QList<BoxRepair> repairs() const;

    // Throw std::logic_error while the store is not open.
    Box &getSettingBox();
    Box &getUserBox();

    // A key of the settings box (settings_schema.h): the stored value, or its default while absent
    // or while the stored value fails the key's check (only ever written by hand). AppError when
    // the stored value has another type.
    BoxValue setting(SettingsSchema::Key key);
    // Checks the value against the key's type, range and check first: AppError names what is
    // wrong, and nothing is written then.
    void putSetting(SettingsSchema::Key key, const BoxValue &value);

    // Version-4 UUID, lower-case with hyphens; created and stored on first read.
    QString getDeviceId();
    // The navigation panel's style: 0 narrow, anything else wide.
    int getSettingExpand();
    void putSettingExpand(int value);
    // True until the welcome note has been written.
    bool getFirst();
    void setFirst(); // stores false: the welcome note has been written
    // The statistics page's words-a-day goal.
    int getDayGoal();
    void putDayGoal(int value);
    bool getLaunchReport();
    void putLaunchReport(bool enabled);
    // "system", "zh" or "en".
    QString getLanguage();
    void putLanguage(const QString &code);
    // "system", "light" or "dark".
    QString getAppearance();
    void putAppearance(const QString &code);
    // Whether the timeline and the calendar show "那年今日".
    bool getOnThisDay();
    void putOnThisDay(bool shown);
    // The new note's template: 0 the default one, 1 (Monday) … 7 (Sunday) a weekday's own (empty
    // while it has none).
    QString getNoteTemplate(int weekday = 0);
    void putNoteTemplate(int weekday, const QString &text);
    // Empty while none was stored.
    QString getBackupFolder();
    void putBackupFolder(const QString &folder);
    std::optional<UserInfo> getUser();
    void putUser(const std::optional<UserInfo> &user); // nothing stores null
    // The in-memory record, password included.
    std::optional<WebDavInfo> getWebDav();
    // Box gets url and account with an empty password; the password goes to the credential store
    // (service = url, account = account) in the background.
    void putWebDav(const WebDavInfo &info);
    // Signs out of WebDAV: forgets the record and removes its password from the credential store.
    void removeWebDav();

    // The latest password write to the credential store (ready when there is none).
    QFuture<void> pendingCredentialWrite() const { return m_credentialWrite; }
    // The latest removal of an old password (ready when there is none).
    QFuture<void> pendingCredentialRemove() const { return m_credentialRemove; }

private:
    DevaDiru();
    ~DevaDiru();
    Box &box(const std::unique_ptr<Box> &b, const char *name);
    void readWebDavPassword(const std::shared_ptr<QPromise<void>> &done);
    void followStoredWebDav();
    void removeWebDavPassword(const WebDavInfo &account);

    QString m_home;
    std::shared_ptr<TypeRegistry> m_registry;
    std::unique_ptr<Box> m_setting;
    std::unique_ptr<Box> m_user;
    std::unique_ptr<Box> m_webdav;
    std::optional<WebDavInfo> m_webDav;
    quint64 m_webDavVersion = 0; // a put while the password is being read wins over the read
    std::unique_ptr<QObject> m_context; // credential replies die with close()
    std::shared_ptr<QPromise<void>> m_opening;
    QFuture<void> m_credentialWrite;
    QFuture<void> m_credentialRemove;
};
