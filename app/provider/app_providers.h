#pragma once

#include <QObject>
#include <memory>

class Appearance;
class EncryptionService;
class NoteProvider;
class SettingProvider;
class SyncService;
class UIProvider;
class UserProvider;
class QWidget;

// The shared state objects of the application root, each made on its first lookup.
class AppProviders : public QObject {
    Q_OBJECT
public:
    explicit AppProviders(QObject *parent = nullptr);
    ~AppProviders() override;

    // The providers of the root that holds `widget`; a process-wide set when it has none
    // (widgets built on their own, as in tests).
    static AppProviders *of(QWidget *widget);

    NoteProvider &note();
    UserProvider &user();
    SettingProvider &setting();
    UIProvider &ui();
    // The diary's one sync, shared by the cloud card and automatic sync, so that each sees the
    // other's run.
    SyncService &sync();
    // Turning the diary's encryption on and off: one for the app, so a change still running shows
    // on a cloud page built again after it started.
    EncryptionService &encryption();
    // The look in force (light, dark or the desktop's), for the settings page and the root.
    Appearance &appearance();

private:
    NoteProvider *m_note = nullptr;
    UserProvider *m_user = nullptr;
    SettingProvider *m_setting = nullptr;
    UIProvider *m_ui = nullptr;
    SyncService *m_sync = nullptr;
    EncryptionService *m_encryption = nullptr;
    Appearance *m_appearance = nullptr;
};

// Held at the root only; no page reads them.
class NoteProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

// Interface state shared by pages; it holds nothing yet.
class UIProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};
