#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "修改地址": one line holding the place; "更新" accepts with the text exactly as typed.
class AddressDialog : public QDialog {
    Q_OBJECT
public:
    AddressDialog(const QString &current, QWidget *parent = nullptr);

    QString text() const;
    QLineEdit *field() const { return m_field; }
    QPushButton *updateButton() const { return m_update; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QLineEdit *m_field;
    QPushButton *m_update;
    QPushButton *m_cancel;
};
