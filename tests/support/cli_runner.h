#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One run of the built `tavelle` binary, as the command-line tests see it.
struct CliRun {
    int exitCode = -1; // -1: killed by a signal or never finished
    QByteArray out;
    QByteArray err;
};

// The built binary (TAVELLE_BINARY_DIR/cli/tavelle).
QString tavelleBinary();

// Runs `tavelle --home HOME ARGS…` (the option first, so it stays one after "--") with
// `input` on standard input. TAVELLE_HOME is removed from the environment; `env` entries are
// added to it.
CliRun runTavelle(const QString &home, QStringList args, const QByteArray &input = {},
                  const QProcessEnvironment &env = {}, int timeoutMs = 120000);
