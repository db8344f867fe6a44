#pragma once

struct CliArgs;
class CliSession;

// `settings` prints the boxes `setting` and `user` as one JSON object (never a password);
// `settings set KEY VALUE` changes a key of the settings schema (dao/settings_schema.h).
int runSettingsCommand(const CliArgs &args, CliSession &session);
