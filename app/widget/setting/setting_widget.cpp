/*
 * Builds the settings page as one scrolling column of labelled rows and ties its controls to the
 * stores behind them. The build methods run once, from the constructor, and fill the member
 * pointers; refresh() then reads the stored values onto the controls, so it must not run before
 * them. A user's change of a setting goes the other way: the control's signal calls store(), which
 * runs the write and turns an exception into a message. In the segment rows the button id links
 * both directions, being either the stored value itself or an index into one of the choice tables.
 */
#include "widget/setting/setting_widget.h"

#include "dao/deva_diru.h"
#include "gui/language.h"
#include "gui/shadow_util.h"
#include "gui/snake_util.h"
#include "gui/theme/appearance.h"
#include "gui/theme/theme_colors.h"
#include "network/report_util.h"
#include "provider/app_providers.h"
#include "provider/setting_provider.h"
#include "provider/user_provider.h"
#include "utils/log.h"
#include "widget/about/page_parts.h"
#include "widget/common/circle_button.h"
#include "widget/setting/template_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// A labelled row: the grey label, a 30-pixel gap and the control (and what follows it).
QWidget *row(const QString &label, QList<QWidget *> controls, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(page_parts::greyLabel(label, w));
    h->addSpacing(30);
    for (QWidget *control : controls) {
        // Callers hand over controls that have no parent yet or belong to the page; from here the
        // row owns them and deletes them with itself.
        control->setParent(w);
        h->addWidget(control);
        h->addSpacing(12);
    }
    h->addStretch();
    return w;
}

// Stored language and look codes are the settings' own words, never shown.
constexpr Language::Choice kLanguages[] = {Language::Choice::System, Language::Choice::Chinese,
                                           Language::Choice::English};
// The order must match the labels given to segmentBox() in buildAppearance(), because a button's
// id is used as the index here: a click on the third button has id 2 and reads System.
constexpr Appearance::Choice kAppearances[] = {Appearance::Choice::Light, Appearance::Choice::Dark,
                                               Appearance::Choice::System};

// Turns a stored choice back into a button id, the reverse of kLanguages[id]; English, for
// example, gives 2. A choice missing from the table selects button 0, which is System.
int indexOf(Language::Choice c)
{
    for (int i = 0; i < 3; ++i)
        if (kLanguages[i] == c)
            return i;
    return 0;
}

int indexOf(Appearance::Choice c)
{
    for (int i = 0; i < 3; ++i)
        if (kAppearances[i] == c)
            return i;
    // The fallback is System here too, but in this table it stands last.
    return 2;
}
} // namespace

SettingWidget::SettingWidget(std::function<void()> aboutCallback, QWidget *parent)
    : QWidget(parent), m_aboutCallback(std::move(aboutCallback))
{
    QVBoxLayout *column = page_parts::scrollingColumn(this);
    // The widget that the column lays out, so the placeholder below gets the scrolled area as its
    // parent and not the page.
    QWidget *content = column->parentWidget();
    column->addWidget(buildTitleAndAbout());
    column->addSpacing(38);
    column->addWidget(new QWidget(content)); // the preference grid: nothing to offer yet
    column->addWidget(buildSwitchLeftPanelStyle());
    column->addSpacing(15);
    column->addWidget(buildLanguage());
    column->addSpacing(15);
    column->addWidget(buildAppearance());
    column->addSpacing(15);
    column->addWidget(buildTemplates());
    column->addSpacing(15);
    column->addWidget(buildSignOut());
    column->addSpacing(15);
    column->addWidget(buildOnThisDay());
    column->addSpacing(15);
    column->addWidget(buildLaunchReport());
    column->addStretch();
    // Has to stay last: refresh() dereferences the groups, check boxes and note that the build
    // methods above create.
    refresh();
}

void SettingWidget::refresh()
{
    // A stored value other than 0 counts as the wide panel. Checking a button in code does not
    // emit idClicked, so the three groups need no signal blocker, unlike the check boxes.
    m_segments->button(SettingProvider::of(this)->getHomePanelExpand() == 0 ? 0 : 1)->setChecked(true);
    const QSignalBlocker quiet(m_launchReport); // showing the stored value stores nothing
    m_launchReport->setChecked(ReportUtil::isLaunchReportEnabled());
    // The box listens to toggled, which setChecked() emits as well; unblocked, showing the value
    // would write it back.
    const QSignalBlocker quietToo(m_onThisDay);
    // When the read fails the box keeps its present state and the rest of the page is still filled
    // in.
    try {
        m_onThisDay->setChecked(DevaDiru::instance().getOnThisDay());
    } catch (const std::exception &e) {
        qCDebug(lcUi) << "settings unreadable:" << e.what();
    }
    // These stand in when the settings cannot be read: the language installed and the look in use.
    // The two reads below share one try block, so if only the second one throws, the stored
    // language is kept and just the look falls back.
    Language::Choice language = Language::installed();
    Appearance::Choice look = AppProviders::of(this)->appearance().choice();
    try {
        language = Language::fromCode(DevaDiru::instance().getLanguage());
        look = Appearance::fromCode(DevaDiru::instance().getAppearance());
    } catch (const std::exception &e) {
        qCDebug(lcUi) << "settings unreadable:" << e.what();
    }
    m_language->button(indexOf(language))->setChecked(true);
    // Comparing with the installed language keeps the note right when the page is shown again: it
    // stays while a different choice is stored and goes once the user returns to the installed
    // one.
    m_restartNote->setVisible(language != Language::installed());
    m_appearance->button(indexOf(look))->setChecked(true);
}

// Null when the group has no button with this id; the same goes for the two accessors below.
QAbstractButton *SettingWidget::segment(int value) const { return m_segments->button(value); }

QAbstractButton *SettingWidget::languageSegment(int value) const { return m_language->button(value); }

QAbstractButton *SettingWidget::appearanceSegment(int value) const { return m_appearance->button(value); }

// Runs the write at once, in the caller's thread, and reports whether it went through, so that
// callers can hold back whatever should follow only a stored value. Only exceptions derived from
// std::exception are caught here.
bool SettingWidget::store(const std::function<void()> &write)
{
    try {
        write();
        return true;
    } catch (const std::exception &e) {
        SnakeUtil::show(this, tr("保存设置失败: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
}

QWidget *SettingWidget::buildTitleAndAbout()
{
    auto *w = new QWidget(this);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(page_parts::title(tr("设置"), w));
    h->addStretch();
    // The callback is tested at the click because calling an empty std::function throws.
    m_about = new CircleButton(tr("关于我们"), QStringLiteral("assets/images/ic_about_tips.svg"),
                               [this] {
                                   if (m_aboutCallback)
                                       m_aboutCallback();
                               },
                               w);
    h->addWidget(m_about);
    return w;
}

// Creates the button group as well and hands it back through `group`. The box is the group's
// parent, so the pointer is valid for as long as the box exists.
QWidget *SettingWidget::segmentBox(const QStringList &labels, QButtonGroup *&group)
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("segmentBox"));
    // Lets the style system paint the background that the sheet below sets.
    box->setAttribute(Qt::WA_StyledBackground);
    // The colours are looked up inside the callback, so each run takes them from the theme of that
    // moment. The #segmentBox selector keeps the rounded surface off the buttons, which have rules
    // of their own.
    Theme::follow(box, [box] {
        box->setStyleSheet(Theme::css(QStringLiteral(
            "#segmentBox { background: @surface; border-radius: 8px; }"
            "QPushButton { border: none; border-radius: 6px; padding: 6px 16px; color: @textMuted; background: transparent; }"
            "QPushButton:checked { background: @accent; color: @onPrimary; }")));
    });
    ShadowUtil::applyCommonShadow(box);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(3, 3, 3, 3);
    h->setSpacing(2);
    group = new QButtonGroup(box);
    // Checking one button unchecks the one before, which is why refresh() only ever checks the
    // wanted button.
    group->setExclusive(true);
    for (int value = 0; value < labels.size(); ++value) {
        auto *b = new QPushButton(labels[value], box);
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        // The ids are given explicitly because QButtonGroup otherwise assigns negative ones, and
        // the click handlers use the id as a table index or a stored value.
        group->addButton(b, value);
        h->addWidget(b);
    }
    return box;
}

QWidget *SettingWidget::buildSwitchLeftPanelStyle()
{
    QWidget *box = segmentBox({tr("窄侧边栏"), tr("宽侧边栏")}, m_segments);
    // The id is the value stored: 0 for the narrow panel, 1 for the wide one.
    connect(m_segments, &QButtonGroup::idClicked, this, [this](int value) {
        if (!store([&] { SettingProvider::of(this)->setHomePanelExpand(value); }))
            return;
        qCDebug(lcUi) << "switched to: " << value;
    });
    return row(tr("软件界面"), {box}, this);
}

QWidget *SettingWidget::buildLanguage()
{
    // The language names are shown in their own language, so either can find its way back.
    QWidget *box = segmentBox({tr("跟随系统"), QStringLiteral("中文"), QStringLiteral("English")}, m_language);
    // Made with the page as its parent for now; row() moves it next to the box.
    auto *note = page_parts::greyLabel(tr("重新启动 Tavelle 后生效"), this, 12);
    note->setObjectName(QStringLiteral("restartNote"));
    m_restartNote = note;
    connect(m_language, &QButtonGroup::idClicked, this, [this](int value) {
        const Language::Choice choice = kLanguages[value];
        // The click has already checked the new button, so after a failed write refresh() moves
        // the selection back to what is stored.
        if (!store([&] { DevaDiru::instance().putLanguage(Language::code(choice)); })) {
            refresh();
            return;
        }
        qCDebug(lcUi).noquote() << QStringLiteral("language chosen = ") + Language::code(choice);
        // The choice is only stored, not applied to the running program; the note says so unless
        // the choice is the installed language.
        m_restartNote->setVisible(choice != Language::installed());
    });
    return row(tr("语言"), {box, note}, this);
}

QWidget *SettingWidget::buildAppearance()
{
    QWidget *box = segmentBox({tr("浅色"), tr("深色"), tr("跟随系统")}, m_appearance);
    connect(m_appearance, &QButtonGroup::idClicked, this, [this](int value) {
        const Appearance::Choice choice = kAppearances[value];
        if (!store([&] { DevaDiru::instance().putAppearance(Appearance::code(choice)); })) {
            refresh();
            return;
        }
        // Unlike the language, the look changes at once. This comes after the write, so a look
        // that could not be stored is not switched to.
        AppProviders::of(this)->appearance().choose(choice);
    });
    return row(tr("外观"), {box}, this);
}

QWidget *SettingWidget::buildTemplates()
{
    m_templates = new CircleButton(tr("编辑模板"), QString(), [this] {
        // open() returns at once, so the dialog cannot live on the stack; it is created on the
        // heap and deletes itself when closed.
        auto *dialog = new TemplateDialog(this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setModal(true);
        dialog->open();
    });
    m_templates->setObjectName(QStringLiteral("templatesButton"));
    return row(tr("模板"), {m_templates}, this);
}

QWidget *SettingWidget::buildSignOut()
{
    m_signOut = new CircleButton(tr("退出登录"), QString(), [this] {
        // Has its own handler instead of store() because the message speaks of signing out and not
        // of saving a setting.
        try {
            UserProvider::of(this)->clearUserInfo();
        } catch (const std::exception &e) {
            SnakeUtil::show(this, tr("退出登录失败: %1").arg(QString::fromUtf8(e.what())));
        }
    });
    return row(tr("账号管理"), {m_signOut}, this);
}

QWidget *SettingWidget::buildLaunchReport()
{
    m_launchReport = new QCheckBox(tr("发送匿名启动统计"));
    // toggled reports changes made in code as well as clicks, so refresh() blocks this box's
    // signals while it sets the value.
    connect(m_launchReport, &QCheckBox::toggled, this, [this](bool on) {
        store([&] { ReportUtil::setLaunchReportEnabled(on); });
    });
    return row(tr("隐私"), {m_launchReport}, this);
}

QWidget *SettingWidget::buildOnThisDay()
{
    m_onThisDay = new QCheckBox(tr("在时光轴和日历中显示往年今天的日记"));
    connect(m_onThisDay, &QCheckBox::toggled, this, [this](bool on) {
        // After a failed write the box already shows the new state; refresh() restores the stored
        // one, and its blocker keeps that from starting another write.
        if (!store([&] { DevaDiru::instance().putOnThisDay(on); }))
            refresh();
    });
    return row(tr("那年今日"), {m_onThisDay}, this);
}
