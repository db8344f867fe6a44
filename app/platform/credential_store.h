#pragma once

#include <QFuture>
#include <QString>

// The platform's secure store for secrets (login keychain, Secret Service, Credential Manager).
// Reads of a missing entry complete with an empty string; failures complete with an exception.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    virtual QFuture<QString> read(const QString &service, const QString &account) = 0;
    virtual QFuture<void> write(const QString &service, const QString &account, const QString &secret) = 0;
    virtual QFuture<void> remove(const QString &service, const QString &account) = 0;
};
