#pragma once

#include <QByteArrayView>
#include <QObject>

class QHttpServer;
class ServiceStore;
class WechatOAuth;
struct ServiceConfig;

// The endpoints of the service on `server`. Every request but WeChat's browser redirect must
// carry the configured "sign" header; one log line per request goes to standard error.
void installRoutes(QHttpServer &server, const ServiceConfig &config, ServiceStore &store, WechatOAuth &oauth);

// The most body bytes a request to `path` may carry; larger ones are refused before they are read.
qint64 bodyCap(QByteArrayView method, QByteArrayView path);
