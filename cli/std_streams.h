#pragma once

#include <QStringList>

// The process's standard streams and raw arguments, checked before anything else runs.
namespace StdStreams {
// A standard stream the caller closed (`tavelle add - <&-`) is opened on /dev/null, so no file the
// run opens later takes its number and gets read as input or written over by output.
void guard();
// Whether standard input was closed when the run started.
bool inputClosed();
// The arguments after the program name as text; throws UsageError naming the first one that is
// not UTF-8, instead of storing it with replacement characters.
QStringList arguments(int argc, char *argv[]);
} // namespace StdStreams
