#include "widget/common/title/note_search_title.h"

#include "gui/shortcuts.h"
#include "gui/snake_util.h"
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
constexpr QRgb kAccent = 0xFF7948EA;
constexpr QRgb kHint = 0xFFD1D5DB;
constexpr QRgb kGrey = 0xFF757C89;

QWidget *searchBox(QLineEdit *field, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("searchBox"));
    box->setStyleSheet(QStringLiteral("#searchBox { border: none; border-bottom: 1px solid #9CA3AF; }"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(10);
    auto *icon = new QLabel(box);
    icon->setPixmap(QIcon(QStringLiteral(":/assets/images/ic_home_left_search.svg")).pixmap(20, 20));
    icon->setFixedSize(20, 20);
    row->addWidget(icon);
    row->addSpacing(6);
    field->setParent(box);
    field->setFrame(false);
    field->setPlaceholderText(QStringLiteral("搜索"));
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    QPalette pal = field->palette();
    pal.setColor(QPalette::Text, QColor(kAccent));
    pal.setColor(QPalette::PlaceholderText, QColor(kHint));
    field->setPalette(pal);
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
    m_cancel->setText(QStringLiteral("取消"));
    m_cancel->setToolTip(Shortcuts::withKey(QStringLiteral("取消搜索"), QKeySequence(Qt::Key_Escape)));
    m_cancel->setAutoRaise(true);
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_cancel->setStyleSheet(QStringLiteral("QToolButton { border: none; color: black; font-size: 16px; }"));
    searchRow->addWidget(m_cancel, 1);
    column->addLayout(searchRow);

    column->addSpacing(20);
    auto *label = new QLabel(QStringLiteral("按日期筛选"), this);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(kGrey));
    label->setPalette(pal);
    column->addWidget(label);
    column->addSpacing(10);

    const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::LocalTime).date();
    auto *dates = new QHBoxLayout;
    dates->setSpacing(20);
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
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &NoteSearchTitle::cancel);
}

QList<DropdownItem> NoteSearchTitle::getYears(const QDate &today)
{
    QList<DropdownItem> years{{QStringLiteral("选择年份"), 0}};
    for (int i = 1; i <= 9; ++i)
        years.append({QString::number(today.year() - i + 1), i});
    return years;
}

QList<DropdownItem> NoteSearchTitle::getMonths()
{
    QList<DropdownItem> months{{QStringLiteral("选择月份"), 0}};
    for (int m = 1; m <= 12; ++m)
        months.append({QString::number(m) + QStringLiteral("月"), m});
    return months;
}

void NoteSearchTitle::focusField() { m_field->setFocus(Qt::ShortcutFocusReason); }

void NoteSearchTitle::submit()
{
    SearchInfo info;
    info.keywords = m_field->text();
    if (m_year != 0) {
        // The entries the user chose from, not a fresh list (the year may have turned since).
        for (const DropdownItem &item : m_yearButton->items())
            if (item.value == m_year) {
                info.year = item.key.toInt();
                break;
            }
    }
    if (m_month != 0)
        info.month = m_month;
    // A month without a year (or the reverse) cannot be searched; say so instead of failing silently.
    if (info.year.has_value() != info.month.has_value()) {
        SnakeUtil::show(this, QStringLiteral("请同时选择年份和月份"));
        return;
    }
    m_actionCallback(QVariant::fromValue(info), NoteAction::Search);
}

void NoteSearchTitle::cancel() { m_actionCallback(QVariant::fromValue(SearchInfo{}), NoteAction::CancelSearch); }
