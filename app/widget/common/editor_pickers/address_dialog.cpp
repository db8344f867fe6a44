#include "widget/common/editor_pickers/address_dialog.h"

#include "widget/common/dialog_frame.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AddressDialog::AddressDialog(const QString &current, QWidget *parent)
    : QDialog(parent), m_field(new QLineEdit(current, this)), m_update(new QPushButton(tr("更新"), this)),
      m_cancel(new QPushButton(tr("取消"), this))
{
    const DialogFrame frame(this, tr("修改地址"));
    QVBoxLayout *fields = frame.fieldArea();
    m_field->setPlaceholderText(tr("请输入地址"));
    m_field->setMinimumWidth(280);
    fields->addWidget(m_field);
    frame.buttons()->addWidget(m_cancel);
    frame.buttons()->addWidget(m_update);
    m_update->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_update, &QPushButton::clicked, this, &QDialog::accept);
}

QString AddressDialog::text() const { return m_field->text(); }
