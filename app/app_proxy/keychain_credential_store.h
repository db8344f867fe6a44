#pragma once

#include "platform/credential_store.h"

// CredentialStore over Qt6Keychain; never falls back to storing secrets in plain text.
class KeychainCredentialStore : public CredentialStore {
public:
    QFuture<QString> read(const QString &service, const QString &account) override;
    QFuture<void> write(const QString &service, const QString &account, const QString &secret) override;
    QFuture<void> remove(const QString &service, const QString &account) override;
};
