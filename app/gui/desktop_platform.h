#pragma once

#include "platform/headless_platform.h"

// The real services of a desktop session: the headless ones plus the system's file and folder
// choosers and its browser.
class DesktopPlatform : public HeadlessPlatform {
public:
    using HeadlessPlatform::HeadlessPlatform;

    bool openUrl(const QUrl &url) override;
    QStringList chooseFiles(QWidget *parent, const QString &title, const QString &filter) override;
    QStringList chooseFilesIn(QWidget *parent, const QString &title, const QString &filter, const QString &startDir) override;
    QString chooseFolder(QWidget *parent, const QString &title) override;
    QString chooseFolderIn(QWidget *parent, const QString &title, const QString &startDir) override;
};
