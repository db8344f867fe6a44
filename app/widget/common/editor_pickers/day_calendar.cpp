#include "widget/common/editor_pickers/day_calendar.h"

#include "gui/theme/theme_colors.h"
#include "widget/common/editor_pickers/calendar_day_delegate.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr CalendarPageModel::Format kFormats[] = {CalendarPageModel::Format::Month,
                                                  CalendarPageModel::Format::TwoWeeks,
                                                  CalendarPageModel::Format::Week};

QToolButton *arrowButton(const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = button->font();
    font.setPixelSize(22);
    button->setFont(font);
    button->setFixedSize(32, 32);
    return button;
}
} // namespace

DayCalendar::DayCalendar(const QDate &today, const QDate &first, const QDate &last, QWidget *parent)
    : QWidget(parent), m_model(new CalendarPageModel(today, first, last, this)), m_title(new QLabel(this)),
      m_previous(arrowButton(QStringLiteral("‹"), this)), m_next(arrowButton(QStringLiteral("›"), this)),
      m_formats(new QButtonGroup(this)), m_view(new QTableView(this)), m_focused(today)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    // Month title between the arrows; the format switch centred below it.
    auto *header = new QHBoxLayout;
    header->setSpacing(4);
    header->addWidget(m_previous);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignCenter);
    header->addWidget(m_title, 1);
    header->addWidget(m_next);
    layout->addLayout(header);

    // The three formats as one segmented switch, the one shown checked.
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    segments->addStretch();
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(CalendarPageModel::formatName(kFormats[i]), this);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        const QString left = i == 0 ? QStringLiteral("8px") : QStringLiteral("0");
        const QString right = i == 2 ? QStringLiteral("8px") : QStringLiteral("0");
        const QString sheet = QStringLiteral("QPushButton { border: 1px solid @primaryBorder; %1 padding: 3px 12px;"
                                             " border-top-left-radius: %2; border-bottom-left-radius: %2;"
                                             " border-top-right-radius: %3; border-bottom-right-radius: %3;"
                                             " background: @surface; color: @primaryText; font-size: 12px; }"
                                             "QPushButton:checked { background: @primary; color: @onPrimary; }")
                                  .arg(i == 0 ? QString() : QStringLiteral("border-left: none;"), left, right);
        Theme::follow(button, [button, sheet] { button->setStyleSheet(Theme::css(sheet)); });
        m_formats->addButton(button, i);
        segments->addWidget(button);
    }
    segments->addStretch();
    m_formats->button(0)->setChecked(true);
    layout->addLayout(segments);

    m_view->setModel(m_model);
    m_view->setItemDelegate(new CalendarDayDelegate(m_view));
    m_view->setShowGrid(false);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_view->horizontalHeader()->setSectionsClickable(false);
    m_view->horizontalHeader()->setHighlightSections(false);
    Theme::follow(m_view, [header = m_view->horizontalHeader()] {
        header->setStyleSheet(Theme::css(
            QStringLiteral("QHeaderView::section { background: @surface; border: none; color: @textMuted; padding: 4px; }")));
    });
    m_view->verticalHeader()->setDefaultSectionSize(kCellHeight);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setMouseTracking(true);
    m_view->viewport()->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_view);
    layout->addStretch();

    connect(m_previous, &QToolButton::clicked, m_model, &CalendarPageModel::previousPage);
    connect(m_next, &QToolButton::clicked, m_model, &CalendarPageModel::nextPage);
    connect(m_formats, &QButtonGroup::idClicked, this, [this](int id) { setFormat(kFormats[id]); });
    connect(m_model, &CalendarPageModel::pageChanged, this, &DayCalendar::pageChanged);
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.flags().testFlag(Qt::ItemIsEnabled))
            emit dayTapped(m_model->dateAt(index));
    });
    setFocusPolicy(Qt::StrongFocus);
    pageChanged();
}

void DayCalendar::keyPressEvent(QKeyEvent *event)
{
    QDate day;
    switch (event->key()) {
    case Qt::Key_Left:
        day = m_focused.addDays(-1);
        break;
    case Qt::Key_Right:
        day = m_focused.addDays(1);
        break;
    case Qt::Key_Up:
        day = m_focused.addDays(-7);
        break;
    case Qt::Key_Down:
        day = m_focused.addDays(7);
        break;
    case Qt::Key_PageUp:
        day = m_focused.addMonths(-1);
        break;
    case Qt::Key_PageDown:
        day = m_focused.addMonths(1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // The keys stop at the ends of the range rather than jumping over them.
    if (m_model->allows(day))
        emit dayTapped(day);
}

QAbstractButton *DayCalendar::formatButton(CalendarPageModel::Format format) const
{
    return m_formats->button(int(format));
}

void DayCalendar::choose(const QDate &day)
{
    m_focused = day;
    m_model->setChosen(day);
    // A day of a neighbouring month turns the page to its month.
    if (!m_model->holds(day) || m_model->data(m_model->indexOf(day), CalendarPageModel::OutsideRole).toBool())
        m_model->show(m_model->format(), day);
}

void DayCalendar::setFormat(CalendarPageModel::Format format)
{
    m_formats->button(int(format))->setChecked(true);
    if (format != m_model->format())
        m_model->show(format, m_model->anchorFor(m_focused));
}

void DayCalendar::pageChanged()
{
    m_title->setText(m_model->title());
    m_previous->setEnabled(m_model->canGoBack());
    m_next->setEnabled(m_model->canGoForward());
    m_view->setFixedHeight(m_view->horizontalHeader()->sizeHint().height() + m_model->rowCount() * kCellHeight);
}
