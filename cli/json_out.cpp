/*
 * Serialises the value without indentation, then flushes so a piped reader gets it promptly.
 */
#include "json_out.h"

#include <cstdio>

void printJsonLine(const nlohmann::ordered_json &value)
{
    const std::string text = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
