#pragma once

#include "model/cloud_info.h"

#include <QWidget>
#include <memory>

class LocalManager;
class LocalUIHandler;

// One cell of the cloud grid: its card, with the manager and message reporters the card uses.
class CloudItemRouteWidget : public QWidget {
    Q_OBJECT
public:
    CloudItemRouteWidget(const CloudInfo &info, QWidget *parent = nullptr);
    ~CloudItemRouteWidget() override;

    const CloudInfo &cloudInfo() const { return m_info; }
    // The card (null for an unknown type).
    QWidget *card() const { return m_card; }
    LocalManager *manager() const { return m_manager; }

private:
    CloudInfo m_info;
    std::unique_ptr<LocalUIHandler> m_handler;
    std::unique_ptr<LocalUIHandler> m_secondHandler; // the WebDAV card's reporter
    LocalManager *m_manager = nullptr;
    QWidget *m_card = nullptr;
};
