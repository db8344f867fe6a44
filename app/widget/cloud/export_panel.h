#pragma once

#include "exchange/export/export_request.h"

#include <QWidget>

class ChainProgressRow;
class ExportService;
class QPushButton;

// "导出" on the cloud page: the export dialog, then the folder chooser, then the export with its
// progress and "取消" under the button; the result or the cause in the message bar. The file or
// folder gets a new name in the chosen folder ("Tavelle-yyyy-MM-dd-HHmm…"), so nothing there is
// replaced.
class ExportPanel : public QWidget {
    Q_OBJECT
public:
    explicit ExportPanel(QWidget *parent = nullptr);

    QPushButton *exportButton() const { return m_button; }
    ChainProgressRow *progressRow() const { return m_progress; }
    ExportService *service() const { return m_service; }

private:
    void start();
    void exportTo(const QString &folder, ExportRequest request);

    ExportService *m_service;
    QPushButton *m_button;
    ChainProgressRow *m_progress;
};
