#pragma once

#include "widget/cloud/cloud_card.h"

class ChainProgressRow;
class ExportPanel;
class ImportService;
class QAction;
class QMenu;
class QPushButton;

// "导入与导出": "导入" brings in another diary's export, a file (Day One or SwashbucklerDiary zip,
// jrnl JSON, a Markdown file) or a folder (RedNotebook data, Markdown files), chosen from its
// menu. While it runs the button waits and the row below shows the step with "取消"; how it ended
// is said in the message bar.
class ExchangeCard : public CloudCard {
    Q_OBJECT
public:
    explicit ExchangeCard(QWidget *parent = nullptr);

    QPushButton *importButton() const { return m_import; }
    QAction *importFileAction() const { return m_fromFile; }
    QAction *importFolderAction() const { return m_fromFolder; }
    ChainProgressRow *progressRow() const { return m_progress; }
    ImportService *importService() const { return m_service; }
    // "导出" with its own progress row, under the import's.
    ExportPanel *exportPanel() const { return m_export; }

    // Imports `path` (what the choosers hand on).
    void importFrom(const QString &path);

private:
    void chooseFile();
    void chooseFolder();

    ImportService *m_service;
    QPushButton *m_import;
    QMenu *m_menu;
    QAction *m_fromFile;
    QAction *m_fromFolder;
    ChainProgressRow *m_progress;
    ExportPanel *m_export;
};
