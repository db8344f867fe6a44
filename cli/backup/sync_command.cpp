/*
 * Runs one sync and prints its counts; the account and its password are fetched before the
 * database opens, so a missing password stops the command early.
 */
#include "sync_command.h"

#include "cli_session.h"
#include "json_out.h"
#include "webdav_commands.h"

#include "sync/sync_service.h"
#include "utils/await.h"

int runSyncCommand(const CliArgs &, CliSession &session)
{
    session.openSettings();
    const WebDavInfo account = storedWebDavAccount();
    session.openDatabase();
    SyncService service;
    const SyncResult result = awaitFuture(service.sync(account));
    nlohmann::ordered_json j;
    j["sent"] = result.sent;
    j["received"] = result.received;
    j["conflicts"] = result.conflicts;
    printJsonLine(j);
    return 0;
}
