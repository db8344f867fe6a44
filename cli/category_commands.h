#pragma once

struct CliArgs;
class CliSession;

// categories: every category, newest first, one JSON object a line. Only reads.
int runCategoriesCommand(const CliArgs &args, CliSession &session);
