#pragma once

#include <QString>

struct CliArgs;
class CliSession;

// `stats [--view day|week|month|year]`: the statistics page's numbers as one JSON object.
int runStatsCommand(const CliArgs &args, CliSession &session);
