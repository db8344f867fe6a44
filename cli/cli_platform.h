#pragma once

#include "platform/credential_store.h"
#include "platform/headless_platform.h"

#include <memory>

// The desktop services, minus the keyring: no command of the command line needs a secret, and a
// script must never make the keyring prompt for its password. Reads answer "no password"; writes fail.
class CliPlatform : public HeadlessPlatform {
public:
    explicit CliPlatform(QString home);
    ~CliPlatform() override;
    CredentialStore &credentials() override { return *m_noSecrets; }
    // The "webdav" commands need the account's password: they hand in the system keyring (Secret
    // Service), which fails with its cause when it cannot be reached.
    void useCredentials(std::unique_ptr<CredentialStore> store) { m_noSecrets = std::move(store); }

private:
    std::unique_ptr<CredentialStore> m_noSecrets;
};
