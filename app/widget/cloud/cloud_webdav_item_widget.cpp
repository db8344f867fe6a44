#include "widget/cloud/cloud_webdav_item_widget.h"

#include "dao/deva_diru.h"
#include "utils/date_util.h"
#include "utils/snake_util.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CloudWebdavItemWidget::CloudWebdavItemWidget(const CloudInfo &info, QWidget *parent) : CloudCard(info, parent)
{
    std::optional<WebDavInfo> record;
    try {
        record = DevaDiru::instance().getWebDav();
    } catch (const std::exception &) {
        // A store that cannot be read draws the card as without an account.
    }
    m_login = button(record ? QStringLiteral("已登录") : QStringLiteral("登录WebDav"), !record, this);
    body()->addWidget(m_login);
    if (record) {
        auto *last = new QLabel(QStringLiteral("上次登录时间:") + DateUtil::getTimeText(record->lastLoginTime), this);
        QFont font = last->font();
        font.setPixelSize(12);
        last->setFont(font);
        last->setAlignment(Qt::AlignCenter);
        QPalette pal = last->palette();
        pal.setColor(QPalette::WindowText, QColor(0xFF9E9E9E));
        last->setPalette(pal);
        body()->addWidget(last);
    }
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_backup = button(QStringLiteral("备份"), true, this);
    m_restore = button(QStringLiteral("还原"), true, this);
    row->addWidget(m_backup);
    row->addWidget(m_restore);
    body()->addLayout(row);

    // Without a usable account both chains stop at the login.
    const auto noAccount = [this] { SnakeUtil::show(this, QStringLiteral("登录失败")); };
    if (!record || record->url.isEmpty() || record->account.isEmpty() || record->password.isEmpty()) {
        connect(m_backup, &QPushButton::clicked, this, noAccount);
        connect(m_restore, &QPushButton::clicked, this, noAccount);
    }
}
