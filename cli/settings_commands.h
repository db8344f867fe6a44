#pragma once

struct CliArgs;
class CliSession;

// `settings` prints the boxes `setting` and `user` as one JSON object (never a password);
// `settings set KEY VALUE` changes expand, first or day_goal.
int runSettingsCommand(const CliArgs &args, CliSession &session);
