#pragma once

#include <nlohmann/json.hpp>

// One JSON object per line on stdout, UTF-8 as is; text that is not valid UTF-8 is replaced
// rather than aborting the whole listing.
void printJsonLine(const nlohmann::ordered_json &value);
