#pragma once

#include <QList>
#include <QString>

// The description of one card of the cloud page.
struct CloudInfo {
    // Encryption and Exchange head the encryption card and the import and export card, which are
    // no backup cells (not in cards()).
    enum Type { Local = 1, WebDav = 2, Encryption = 3, Exchange = 4 };
    int type = Local;
    QString title;
    QString iconPath;
    QString desc;

    // The two cards in page order: the local card, then the WebDAV card.
    static QList<CloudInfo> cards();
};
