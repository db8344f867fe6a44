/*
 * Builds the search bar and turns its state into commands. The field's text is read at submit
 * time, while the two dropdowns write their choice into m_year and m_month through callbacks.
 * Enter runs submit, which resolves the year choice to a calendar year, checks that year and month
 * come as a pair and sends one search command; the cancel button and Escape both run cancel.
 */
#include "widget/common/title/note_search_title.h"

#include "gui/icon_tint.h"
#include "gui/shortcuts.h"
#include "gui/snake_util.h"
#include "gui/theme/theme_colors.h"
#include "platform/clock.h"
#include "widget/common/title/search_info.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Translated where shown.
constexpr const char *kMonths[] = {
    QT_TRANSLATE_NOOP("NoteSearchTitle", "1月"),  QT_TRANSLATE_NOOP("NoteSearchTitle", "2月"),
    QT_TRANSLATE_NOOP("NoteSearchTitle", "3月"),  QT_TRANSLATE_NOOP("NoteSearchTitle", "4月"),
    QT_TRANSLATE_NOOP("NoteSearchTitle", "5月"),  QT_TRANSLATE_NOOP("NoteSearchTitle", "6月"),
    QT_TRANSLATE_NOOP("NoteSearchTitle", "7月"),  QT_TRANSLATE_NOOP("NoteSearchTitle", "8月"),
    QT_TRANSLATE_NOOP("NoteSearchTitle", "9月"),  QT_TRANSLATE_NOOP("NoteSearchTitle", "10月"),
    QT_TRANSLATE_NOOP("NoteSearchTitle", "11月"), QT_TRANSLATE_NOOP("NoteSearchTitle", "12月"),
};

// Wraps the field in an underlined box with an icon. The box becomes the field's parent and so its
// owner, which is why the caller may create the field without one.
QWidget *searchBox(QLineEdit *field, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("searchBox"));

    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(10);
    auto *icon = new QLabel(box);
    icon->setFixedSize(20, 20);
    row->addWidget(icon);
    row->addSpacing(6);
    field->setParent(box);
    field->setFrame(false);
    field->setPlaceholderText(NoteSearchTitle::tr("搜索"));
    // No text colour here: a colour in the style sheet would win over the palette that the
    // callback below sets.
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    Theme::follow(box, [box, icon, field] {
        box->setStyleSheet(Theme::css(QStringLiteral("#searchBox { border: none; border-bottom: 1px solid @textDisabled; }")));
        icon->setPixmap(IconTint::icon(QStringLiteral("assets/images/ic_home_left_search.svg"), QSize(20, 20),
                                       Theme::color(Theme::Role::IconMuted))
                            .pixmap(20, 20));
        QPalette pal = field->palette();
        pal.setColor(QPalette::Text, Theme::color(Theme::Role::AccentText));
        pal.setColor(QPalette::PlaceholderText, Theme::color(Theme::Role::TextFaint));
        field->setPalette(pal);
    });
    QFont font = field->font();
    font.setPixelSize(16);
    field->setFont(font);
    row->addWidget(field, 1);
    return box;
}
} // namespace

NoteSearchTitle::NoteSearchTitle(ActionCallback actionCallback, QWidget *parent)
    : QWidget(parent), m_actionCallback(std::move(actionCallback))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(5);
    m_field = new QLineEdit;
    QWidget *box = searchBox(m_field, this);
    box->setFixedHeight(35);
    searchRow->addWidget(box, 9);
    m_cancel = new QToolButton(this);
    m_cancel->setText(tr("取消"));
    m_cancel->setToolTip(Shortcuts::withKey(tr("取消搜索"), QKeySequence(Qt::Key_Escape)));
    m_cancel->setAutoRaise(true);
    m_cancel->setCursor(Qt::PointingHandCursor);
    Theme::follow(m_cancel, [button = m_cancel] {
        button->setStyleSheet(Theme::css(QStringLiteral("QToolButton { border: none; color: @text; font-size: 16px; }")));
    });
    searchRow->addWidget(m_cancel, 1);
    column->addLayout(searchRow);

    column->addSpacing(20);
    auto *label = new QLabel(tr("按日期筛选"), this);
    Theme::follow(label, [label] {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Theme::color(Theme::Role::TextMuted));
        label->setPalette(pal);
    });
    column->addWidget(label);
    column->addSpacing(10);

    // The local day, so that around New Year the first year offered matches the user's calendar
    // and not UTC.
    const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::LocalTime).date();
    auto *dates = new QHBoxLayout;
    dates->setSpacing(20);
    // The callback stores the entry's value, 1 to 9, not the year itself; submit looks the year
    // up.
    m_yearButton = new DesignDropdownButton(getYears(today), 108, m_year,
                                            [this](const DropdownItem &item) { m_year = item.value; }, this);
    m_monthButton = new DesignDropdownButton(getMonths(), 108, m_month,
                                             [this](const DropdownItem &item) { m_month = item.value; }, this);
    m_yearButton->setFixedSize(108, 32);
    m_monthButton->setFixedSize(108, 32);
    dates->addWidget(m_yearButton);
    dates->addWidget(m_monthButton);
    dates->addStretch();
    column->addLayout(dates);

    connect(m_field, &QLineEdit::returnPressed, this, &NoteSearchTitle::submit);
    connect(m_cancel, &QToolButton::clicked, this, &NoteSearchTitle::cancel);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape cancels only while the focus is in this bar or a child such as the field; the default
    // context would claim the key for the whole window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &NoteSearchTitle::cancel);
}

QList<DropdownItem> NoteSearchTitle::getYears(const QDate &today)
{
    QList<DropdownItem> years{{tr("选择年份"), 0}};
    // With a today in 2025, i = 1 gives 2025 and i = 9 gives 2025 - 9 + 1 = 2017.
    for (int i = 1; i <= 9; ++i)
        years.append({QString::number(today.year() - i + 1), i});
    return years;
}

QList<DropdownItem> NoteSearchTitle::getMonths()
{
    QList<DropdownItem> months{{tr("选择月份"), 0}};
    // Month m sits at index m - 1, so value 12 reads kMonths[11].
    for (int m = 1; m <= 12; ++m)
        months.append({tr(kMonths[m - 1]), m});
    return months;
}

// The shortcut reason makes QLineEdit select any text already present, so typing replaces it.
void NoteSearchTitle::focusField() { m_field->setFocus(Qt::ShortcutFocusReason); }

// Sends a search or, if only one of year and month is chosen, shows a message and sends nothing,
// leaving the choices as they are. Choosing neither passes the check and sends the keywords
// without a date; the text goes out as typed, even when empty.
void NoteSearchTitle::submit()
{
    SearchInfo info;
    info.keywords = m_field->text();
    if (m_year != 0) {
        // The entries the user chose from, not a fresh list (the year may have turned since).
        for (const DropdownItem &item : m_yearButton->items())
            if (item.value == m_year) {
                // The entry's text is the year: in a list built in 2025, value 3 has the key 2023.
                info.year = item.key.toInt();
                break;
            }
    }
    // Unlike a year, a month's value is already the number to search for, so no lookup is needed.
    if (m_month != 0)
        info.month = m_month;
    // A month without a year (or the reverse) cannot be searched; say so instead of failing silently.
    if (info.year.has_value() != info.month.has_value()) {
        SnakeUtil::show(this, tr("请同时选择年份和月份"));
        return;
    }
    m_actionCallback(QVariant::fromValue(info), NoteAction::Search);
}

void NoteSearchTitle::cancel() { m_actionCallback(QVariant::fromValue(SearchInfo{}), NoteAction::CancelSearch); }
