#pragma once

struct CliArgs;
class CliSession;

// import [--format F] PATH: brings another diary's export in and prints
// {"imported":N,"skipped":N,"categories":N}. Refused input changes nothing.
int runImportCommand(const CliArgs &args, CliSession &session);
