/*
 * Lets the user step through years and pick one of twelve months, then reports that month's first
 * day and closes. The arrows and the page keys go through showYear(), which keeps m_year in range
 * and redraws the title, the arrows and the mark. m_shown stays as given, so browsing years does
 * not move the mark.
 */
#include "widget/calendar/month_chooser.h"

#include "gui/theme/theme_colors.h"
#include "widget/common/title/title_parts.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

MonthChooser::MonthChooser(const QDate &shown, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_shown(shown), m_year(shown.year())
{
    setObjectName(QStringLiteral("monthChooser"));
    // Closing also deletes the pop-up, whether a month was picked or not; the caller must not use
    // it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    Theme::follow(this, [this] {
        setStyleSheet(Theme::css(QStringLiteral(
            "#monthChooser { background: @surface; border: 1px solid @border; border-radius: 8px; }"
            "QLabel { color: @text; }"
            "QPushButton { border: none; border-radius: 6px; padding: 6px 4px; color: @text; background: transparent; }"
            "QPushButton:hover { background: @surfaceHover; }"
            "QPushButton:checked { background: @primary; color: @onPrimary; }")));
    });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(8);
    auto *top = new QHBoxLayout;
    m_previous = TitleParts::iconButton(QStringLiteral("assets/images/ic_arrow_left.svg"), 20, tr("上一年"), this);
    m_next = TitleParts::iconButton(QStringLiteral("assets/images/ic_arrow_right.svg"), 20, tr("下一年"), this);
    m_title = new QLabel(this);
    m_title->setAlignment(Qt::AlignCenter);
    QFont font = m_title->font();
    font.setPixelSize(16);
    font.setBold(true);
    m_title->setFont(font);
    top->addWidget(m_previous);
    top->addWidget(m_title, 1);
    top->addWidget(m_next);
    column->addLayout(top);

    auto *grid = new QGridLayout;
    grid->setSpacing(4);
    m_months = new QButtonGroup(this);
    m_months->setExclusive(true);
    for (int month = 1; month <= 12; ++month) {
        auto *b = new QPushButton(QLocale().standaloneMonthName(month, QLocale::ShortFormat), this);
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumWidth(64);
        // The month number is the button's id; idClicked, monthButton() and showYear() rely on it.
        m_months->addButton(b, month);
        // Three months to a row: August gives 7 / 3 = 2 and 7 % 3 = 1, the third row's second
        // column.
        grid->addWidget(b, (month - 1) / 3, (month - 1) % 3);
    }
    column->addLayout(grid);

    connect(m_previous, &QToolButton::clicked, this, [this] { showYear(m_year - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { showYear(m_year + 1); });
    // idClicked comes from clicks and not from setChecked(), so the marking in showYear() does not
    // choose a month.
    connect(m_months, &QButtonGroup::idClicked, this, [this](int month) {
        emit chosen(QDate(m_year, month, 1));
        close();
    });
    // Comes last because it writes to the title, both arrows and the month buttons.
    showYear(m_year);
}

// Null for a number outside 1 to 12, as no button has that id.
QAbstractButton *MonthChooser::monthButton(int month) const { return m_months->button(month); }

// A year beyond either end is pulled back to it, so PageUp at 1900 stays at 1900, where the arrow
// is disabled as well.
void MonthChooser::showYear(int year)
{
    // The years a note may have (the command line's and the time picker's range).
    m_year = qBound(1900, year, 9999);
    m_title->setText(QLocale().toString(QDate(m_year, 1, 1), tr("yyyy年")));
    m_previous->setEnabled(m_year > 1900);
    m_next->setEnabled(m_year < 9999);
    // Only the month on show is marked, and only in its own year.
    m_months->setExclusive(false);
    // An exclusive group refuses to uncheck its checked button, so with exclusivity on the mark
    // would stay when another year is shown.
    for (QAbstractButton *b : m_months->buttons())
        b->setChecked(m_year == m_shown.year() && m_months->id(b) == m_shown.month());
    m_months->setExclusive(true);
}

// Other keys go to the base class, where Escape closes a pop-up.
void MonthChooser::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_PageUp)
        showYear(m_year - 1);
    else if (event->key() == Qt::Key_PageDown)
        showYear(m_year + 1);
    else
        QFrame::keyPressEvent(event);
}
