#include "widget/cloud/cloud_card.h"

#include "gui/shadow_util.h"
#include "widget/theme.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSvgWidget>
#include <QVBoxLayout>

CloudCard::CloudCard(const CloudInfo &info, QWidget *parent) : QWidget(parent), m_info(info)
{
    setAttribute(Qt::WA_StyledBackground, false);
    ShadowUtil::applyCommonShadow(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(23, 20, 23, 20);
    layout->setSpacing(0);

    auto *icon = new QSvgWidget(QStringLiteral(":/") + info.iconPath, this);
    icon->setFixedSize(35, 35);
    layout->addWidget(icon);
    layout->addSpacing(8);

    auto *title = new QLabel(info.title, this);
    title->setObjectName(QStringLiteral("cardTitle"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);
    layout->addSpacing(4);

    auto *desc = new QLabel(info.desc, this);
    desc->setObjectName(QStringLiteral("cardDesc"));
    QFont descFont = desc->font();
    descFont.setPixelSize(14);
    desc->setFont(descFont);
    QPalette pal = desc->palette();
    pal.setColor(QPalette::WindowText, QColor(0xFF9E9E9E));
    desc->setPalette(pal);
    layout->addWidget(desc);
    layout->addSpacing(14);

    m_body = new QVBoxLayout;
    m_body->setSpacing(10);
    layout->addLayout(m_body);
    layout->addStretch(1);
}

QPushButton *CloudCard::button(const QString &text, bool filled, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    const QString primary = Theme::kPrimary.name();
    const QString look = filled ? QStringLiteral("background-color: %1; color: white;").arg(primary)
                                : QStringLiteral("background-color: #EDE7F6; color: %1;").arg(primary);
    b->setStyleSheet(QStringLiteral("QPushButton { %1 border: none; border-radius: 5px; padding: 7px 16px; }"
                                    "QPushButton:disabled { background-color: #E0E0E0; color: #9E9E9E; }")
                         .arg(look));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

void CloudCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    p.fillPath(path, Qt::white);
}
