#pragma once

#include "platform/desktop_platform.h"

// The desktop services, minus the keyring: no command of the command line needs a secret, and a
// script must never make the keyring prompt for its password. Reads answer "no password"; writes fail.
class CliPlatform : public DesktopPlatform {
public:
    explicit CliPlatform(QString home);
    ~CliPlatform() override;
    CredentialStore &credentials() override { return *m_noSecrets; }

private:
    std::unique_ptr<CredentialStore> m_noSecrets;
};
