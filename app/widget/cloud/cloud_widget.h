#pragma once

#include <QList>
#include <QWidget>

class CloudItemRouteWidget;
class EncryptionCard;
class ExchangeCard;

// The cloud page: "云中心" over a grid of the local and the WebDAV card, then the encryption card.
class CloudWidget : public QWidget {
    Q_OBJECT
public:
    explicit CloudWidget(QWidget *parent = nullptr);

    // The backup cells (local, WebDAV).
    QList<CloudItemRouteWidget *> cells() const { return m_cells; }
    EncryptionCard *encryptionCard() const { return m_encryption; }
    ExchangeCard *exchangeCard() const { return m_exchange; }
    // Shown again: the cards show the accounts and the encryption stored now.
    void showStoredAccounts();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutGrid();

    QWidget *m_grid;
    bool m_laying = false;
    QList<CloudItemRouteWidget *> m_cells;
    EncryptionCard *m_encryption;
    ExchangeCard *m_exchange = nullptr;
    QList<QWidget *> m_gridCells; // every cell of the grid, in order
};
