#include "support/cli_runner.h"

#include <QProcess>

QString tavelleBinary() { return qEnvironmentVariable("TAVELLE_BINARY_DIR") + QStringLiteral("/cli/tavelle"); }

CliRun runTavelle(const QString &home, QStringList args, const QByteArray &input, const QProcessEnvironment &env,
                  int timeoutMs)
{
    args.prepend(home);
    args.prepend(QStringLiteral("--home"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("TAVELLE_HOME"));
    for (const QString &key : env.keys())
        environment.insert(key, env.value(key));
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(tavelleBinary(), args);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}
