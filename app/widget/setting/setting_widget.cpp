#include "widget/setting/setting_widget.h"

#include "gui/shadow_util.h"
#include "gui/snake_util.h"
#include "network/report_util.h"
#include "provider/setting_provider.h"
#include "provider/user_provider.h"
#include "utils/log.h"
#include "widget/about/page_parts.h"
#include "widget/common/circle_button.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// A labelled row: the grey label, a 30-pixel gap and the control.
QWidget *row(const QString &label, QWidget *control, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(page_parts::greyLabel(label, w));
    h->addSpacing(30);
    control->setParent(w);
    h->addWidget(control);
    h->addStretch();
    return w;
}
} // namespace

SettingWidget::SettingWidget(std::function<void()> aboutCallback, QWidget *parent)
    : QWidget(parent), m_aboutCallback(std::move(aboutCallback))
{
    QVBoxLayout *column = page_parts::scrollingColumn(this);
    QWidget *content = column->parentWidget();
    column->addWidget(buildTitleAndAbout());
    column->addSpacing(38);
    column->addWidget(new QWidget(content)); // the preference grid: nothing to offer yet
    column->addWidget(buildSwitchLeftPanelStyle());
    column->addSpacing(15);
    column->addWidget(buildSignOut());
    column->addSpacing(15);
    column->addWidget(buildLaunchReport());
    column->addStretch();
    refresh();
}

void SettingWidget::refresh()
{
    m_segments->button(SettingProvider::of(this)->getHomePanelExpand() == 0 ? 0 : 1)->setChecked(true);
    const QSignalBlocker quiet(m_launchReport); // showing the stored value stores nothing
    m_launchReport->setChecked(ReportUtil::isLaunchReportEnabled());
}

QAbstractButton *SettingWidget::segment(int value) const { return m_segments->button(value); }

QWidget *SettingWidget::buildTitleAndAbout()
{
    auto *w = new QWidget(this);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(page_parts::title(QStringLiteral("设置"), w));
    h->addStretch();
    m_about = new CircleButton(QStringLiteral("关于我们"), QStringLiteral("assets/images/ic_about_tips.svg"),
                               [this] {
                                   if (m_aboutCallback)
                                       m_aboutCallback();
                               },
                               w);
    h->addWidget(m_about);
    return w;
}

QWidget *SettingWidget::buildSwitchLeftPanelStyle()
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("segmentBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral(
        "#segmentBox { background: white; border-radius: 8px; }"
        "QPushButton { border: none; border-radius: 6px; padding: 6px 16px; color: #757C89; background: transparent; }"
        "QPushButton:checked { background: #7948EA; color: white; }"));
    ShadowUtil::applyCommonShadow(box);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(3, 3, 3, 3);
    h->setSpacing(2);
    m_segments = new QButtonGroup(box);
    m_segments->setExclusive(true);
    const QStringList labels{QStringLiteral("窄侧边栏"), QStringLiteral("宽侧边栏")};
    for (int value = 0; value < 2; ++value) {
        auto *b = new QPushButton(labels[value], box);
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        m_segments->addButton(b, value);
        h->addWidget(b);
    }
    connect(m_segments, &QButtonGroup::idClicked, this, [this](int value) {
        try {
            SettingProvider::of(this)->setHomePanelExpand(value);
        } catch (const std::exception &e) {
            SnakeUtil::show(this, QStringLiteral("保存设置失败: %1").arg(QString::fromUtf8(e.what())));
            return;
        }
        qCDebug(lcUi) << "switched to: " << value;
    });
    return row(QStringLiteral("软件界面"), box, this);
}

QWidget *SettingWidget::buildSignOut()
{
    m_signOut = new CircleButton(QStringLiteral("退出登录"), QString(), [this] {
        try {
            UserProvider::of(this)->clearUserInfo();
        } catch (const std::exception &e) {
            SnakeUtil::show(this, QStringLiteral("退出登录失败: %1").arg(QString::fromUtf8(e.what())));
        }
    });
    return row(QStringLiteral("账号管理"), m_signOut, this);
}

QWidget *SettingWidget::buildLaunchReport()
{
    m_launchReport = new QCheckBox(QStringLiteral("发送匿名启动统计"));
    connect(m_launchReport, &QCheckBox::toggled, this, [this](bool on) {
        try {
            ReportUtil::setLaunchReportEnabled(on);
        } catch (const std::exception &e) {
            SnakeUtil::show(this, QStringLiteral("保存设置失败: %1").arg(QString::fromUtf8(e.what())));
        }
    });
    return row(QStringLiteral("隐私"), m_launchReport, this);
}
