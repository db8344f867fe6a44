// tavelle-service: the reference online service for the Tavelle diary (launch statistics, WeChat
// sign-in, per-user WebDAV accounts, feedback).
#include "request_gate.h"
#include "service_config.h"
#include "service_routes.h"
#include "service_store.h"
#include "wechat_oauth.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHttpServer>
#include <QTextStream>

// Sets up in order of dependence: options, config, store, routes, then the port. Each step reports
// its own problem and ends the process, with 2 for a bad command line or config and 1 when the
// store or the port can't be opened.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavelle-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Reference online service for the Tavelle diary.\n\n") +
                                     ServiceConfig::helpText());
    parser.addHelpOption();
    const QCommandLineOption listen(QStringLiteral("listen"), QStringLiteral("Address and port to listen on."),
                                    QStringLiteral("HOST:PORT"), QStringLiteral("127.0.0.1:8080"));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Folder for service.db (required)."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption configFile(QStringLiteral("config"), QStringLiteral("JSON config file (keys above)."),
                                        QStringLiteral("FILE"));
    parser.addOptions({listen, data, configFile});
    // Handles --help and unknown options itself and exits, so the code below sees only options
    // that parsed.
    parser.process(app);

    QTextStream err(stderr);
    ServiceConfig config;
    if (!parser.isSet(data)) {
        err << "tavelle-service: --data DIR is required (see --help)" << Qt::endl;
        return 2;
    }
    config.dataDir = parser.value(data);
    QString problem = config.setListen(parser.value(listen));
    // The file is read only if the address was good, so the first problem is the one reported.
    if (problem.isEmpty() && parser.isSet(configFile))
        problem = config.readFile(parser.value(configFile));
    if (!problem.isEmpty()) {
        err << "tavelle-service: " << problem << Qt::endl;
        return 2;
    }

    ServiceStore store;
    problem = store.open(config.dataDir);
    if (!problem.isEmpty()) {
        err << "tavelle-service: cannot open the store: " << problem << Qt::endl;
        return 1;
    }
    WechatOAuth oauth(config, &app);
    QHttpServer server;
    // The routes are in place before the port opens, so no request can arrive ahead of them.
    installRoutes(server, config, store, oauth);
    auto *listener = new GatedTcpServer(bodyCap, &server);
    if (!listener->listen(config.host, config.port)) {
        err << "tavelle-service: cannot listen on " << parser.value(listen) << ": " << listener->errorString() << Qt::endl;
        return 1;
    }
    // bind() expects a server that is already listening. Connections are accepted only once exec()
    // runs, so none is missed in between.
    server.bind(listener);
    // The port comes from the listener: with port 0 the system picks one, and config.port would
    // still say 0.
    err << "tavelle-service listening on " << config.host.toString() << ':' << listener->serverPort() << Qt::endl;
    return app.exec();
}
