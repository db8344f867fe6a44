// Writes the help text as a C++ header at build time, so the `tavelle` program prints it without
// loading Qt or the settings schema it is made from.
#include "usage.h"

#include <QFile>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.h\n", argv[0]);
        return 2;
    }
    const QByteArray text = usageText().toUtf8();
    const QByteArray delimiter = "tavelle_usage";
    if (text.contains(")" + delimiter + "\""))
        return 1;
    QFile out(QFile::decodeName(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    const QByteArray header = "#pragma once\n// Made by usage_gen from cli/usage.cpp; do not edit.\n"
                              "inline constexpr const char kUsageText[] = R\"" + delimiter + "(" + text + ")"
                              + delimiter + "\";\n";
    return out.write(header) == header.size() && out.flush() ? 0 : 1;
}
