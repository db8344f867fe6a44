#pragma once

#include <QString>

#include "model/web_dav_info.h"

struct CliArgs;
class CliSession;

bool isWebDavCommand(const QString &command);

// webdav login URL USER: reads the password from standard input, checks the account against the
// server and stores it as the app does (password in the keyring).
// webdav backup: uploads a new archive into "dayLume/" and prints its server path.
// webdav list: the backups there, newest first, one JSON object a line (name, size, modified).
// webdav restore NAME: replaces the diary with that backup, without asking.
// The password is read from the keyring; a keyring that cannot be read is an error, never a prompt.
int runWebDavCommand(const CliArgs &args, CliSession &session);

// The stored account with its password from the keyring; AppError naming what is missing.
// Open the settings first.
WebDavInfo storedWebDavAccount();
