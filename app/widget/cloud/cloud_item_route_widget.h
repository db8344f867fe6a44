#pragma once

#include "model/cloud_info.h"

#include <QWidget>

class BackupService;

// One cell of the cloud grid: its card, with the backup service the card runs its jobs on.
class CloudItemRouteWidget : public QWidget {
    Q_OBJECT
public:
    CloudItemRouteWidget(const CloudInfo &info, QWidget *parent = nullptr);

    const CloudInfo &cloudInfo() const { return m_info; }
    // The card (null for an unknown type).
    QWidget *card() const { return m_card; }
    BackupService *service() const { return m_service; }

private:
    CloudInfo m_info;
    BackupService *m_service;
    QWidget *m_card = nullptr;
};
