/*
 * Prints the categories as stored; the settings must open first, because that step decides whether
 * the database can be opened read-only.
 */
#include "category_commands.h"

#include "cli_session.h"
#include "json_out.h"

#include "dao/app_db.h"
#include "dao/category_dao.h"
#include "utils/await.h"

int runCategoriesCommand(const CliArgs &, CliSession &session)
{
    session.openSettingsToRead();
    session.openDatabaseToRead();
    for (const Category &c : awaitFuture(AppDB::instance().categoryDao().getByTimeDesc()))
        printJsonLine(c.toJson());
    return 0;
}
