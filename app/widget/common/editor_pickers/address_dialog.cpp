#include "widget/common/editor_pickers/address_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AddressDialog::AddressDialog(const QString &current, QWidget *parent)
    : QDialog(parent), m_field(new QLineEdit(current, this)), m_update(new QPushButton(QStringLiteral("更新"), this)),
      m_cancel(new QPushButton(QStringLiteral("取消"), this))
{
    setWindowTitle(QStringLiteral("修改地址"));
    auto *layout = new QVBoxLayout(this);

    auto *title = new QLabel(QStringLiteral("修改地址"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);

    auto *content = new QWidget(this);
    content->setMaximumHeight(130);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    m_field->setPlaceholderText(QStringLiteral("请输入地址"));
    m_field->setMinimumWidth(280);
    contentLayout->addWidget(m_field);
    layout->addWidget(content);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_update);
    m_update->setDefault(true);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_update, &QPushButton::clicked, this, &QDialog::accept);
}

QString AddressDialog::text() const { return m_field->text(); }
