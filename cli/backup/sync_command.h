#pragma once

struct CliArgs;
class CliSession;

// sync: syncs the diary both ways with the stored WebDAV account; prints
// {"sent":N,"received":N,"conflicts":N}.
int runSyncCommand(const CliArgs &args, CliSession &session);
