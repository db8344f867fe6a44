/*
 * Shows past notes for one day and keeps them current. Changes to notes, the turn of the day and
 * setDay() all end in refresh(), which checks the setting and the database, asks for the notes and
 * hands the answer to display(). That fills the model, fits the height and decides whether the
 * strip is visible. Answers arrive later, so each request carries a number and only the newest one
 * may be shown.
 */
#include "widget/time_line/on_this_day_strip.h"

#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "dao/note_changes.h"
#include "dao/note_dao.h"
#include "gui/theme/theme_colors.h"
#include "platform/clock.h"
#include "utils/future_util.h"
#include "utils/log.h"
#include "widget/time_line/on_this_day_model.h"

#include <QDateTime>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Taken from nowMs(), as in followMidnight(), so the day shown and the timer that ends it go by
// the same clock.
QDate today() { return QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::LocalTime).date(); }

// A row: the year in the accent colour, then the note's line, cut to the width.
class MemoryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // display() multiplies this same height by the number of rows; a different one here would
        // cut rows off or leave a blank strip.
        return {0, OnThisDayStrip::kRowHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect.adjusted(0, 1, 0, -1);
        if (option.state & QStyle::State_MouseOver) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(Theme::color(Theme::Role::SurfaceHover));
            painter->drawRoundedRect(r, 6, 6);
        }
        QFont font = option.font;
        font.setPixelSize(13);
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(Theme::color(Theme::Role::PrimaryText));
        const QString year = QString::number(index.data(OnThisDayModel::YearRole).toInt());
        // The width of four digits plus 12 pixels, not of the year itself, so the texts of all
        // rows start at the same place.
        const int yearWidth = QFontMetrics(font).horizontalAdvance(QStringLiteral("0000")) + 12;
        painter->drawText(r.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, year);
        font.setBold(false);
        painter->setFont(font);
        painter->setPen(Theme::color(Theme::Role::TextBody));
        const QRect textBox = r.adjusted(8 + yearWidth, 0, -8, 0);
        const QString text = QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, textBox.width());
        painter->drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->restore();
    }
};

} // namespace

OnThisDayStrip::OnThisDayStrip(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("onThisDay"));
    setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(4);
    m_heading = new QLabel(tr("那年今日"), this);
    QFont font = m_heading->font();
    font.setPixelSize(12);
    m_heading->setFont(font);
    column->addWidget(m_heading);
    Theme::follow(this, [this] {
        setStyleSheet(Theme::css(QStringLiteral("#onThisDay { background: @surface; border-radius: 10px; }"
                                                "QListView { background: transparent; border: none; }")));
        QPalette pal = m_heading->palette();
        pal.setColor(QPalette::WindowText, Theme::color(Theme::Role::TextMuted));
        m_heading->setPalette(pal);
    });

    m_model = new OnThisDayModel(this);
    m_view = new QListView(this);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new MemoryDelegate(m_view));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setMouseTracking(true);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setCursor(Qt::PointingHandCursor);
    m_view->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(m_view);
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex &index) {
        // An index without a note yields an empty reference, and then nothing is emitted.
        if (const auto note = index.data(OnThisDayModel::NoteRole).value<NoteRef>())
            emit noteChosen(note);
    });

    m_soon = new QTimer(this);
    m_soon->setSingleShot(true);
    m_soon->setInterval(300);
    connect(m_soon, &QTimer::timeout, this, &OnThisDayStrip::refresh);
    m_midnight = new QTimer(this);
    m_midnight->setSingleShot(true);
    connect(m_midnight, &QTimer::timeout, this, &OnThisDayStrip::refresh);
    NoteChanges &changes = AppDB::instance().noteChanges();
    // Each change starts the 300 ms afresh, so the read comes only once the changes pause.
    const auto later = [this] { m_soon->start(); };
    connect(&changes, &NoteChanges::inserted, m_soon, later);
    connect(&changes, &NoteChanges::changed, m_soon, later);
    connect(&changes, &NoteChanges::removed, m_soon, later);
    connect(&changes, &NoteChanges::reloaded, m_soon, later);

    // Hidden explicitly, as otherwise showing the parent would show the empty strip before the
    // first answer is in.
    QFrame::hide();
    refresh();
}

// From the first call on the strip stays with a set day, and refresh() stops the midnight timer.
void OnThisDayStrip::setDay(const QDate &day)
{
    m_day = day;
    refresh();
}

QDate OnThisDayStrip::day() const { return m_day.value_or(today()); }

void OnThisDayStrip::refresh()
{
    // This read covers the changes a waiting timer stood for, so a second one would be wasted.
    m_soon->stop();
    // Comes before the early return below, so that the timer is set again even while the strip is
    // turned off or the database is closed.
    followMidnight();
    // Counted up before the early return too: an answer still under way then no longer matches and
    // cannot bring back a strip that was just emptied.
    const quint64 asked = ++m_asked;
    // Settings that cannot be read count as turned on.
    bool wanted = true;
    try {
        wanted = DevaDiru::instance().getOnThisDay();
    } catch (const std::exception &e) {
        qCDebug(lcUi) << "settings unreadable:" << e.what();
    }
    if (!wanted || !AppDB::instance().isOpen()) {
        display({});
        return;
    }
    whenReady(this, AppDB::instance().noteDao().getOnThisDay(day()), [this, asked](const NoteRefList &notes) {
        if (asked == m_asked)
            display(notes.refs());
    });
}

void OnThisDayStrip::display(const QList<NoteRef> &notes)
{
    m_model->setNotes(notes);
    // Five notes give three rows, so 90 pixels plus the frame, and the others scroll.
    const int rows = int(qMin<qsizetype>(notes.size(), kVisibleRows));
    m_view->setFixedHeight(rows * kRowHeight + 2 * m_view->frameWidth());
    setVisible(!notes.isEmpty());
}

void OnThisDayStrip::followMidnight()
{
    if (m_day) {
        m_midnight->stop();
        return;
    }
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::LocalTime);
    // Asks for the start of the next day instead of adding 24 hours, because a day with a clock
    // change is shorter or longer.
    const qint64 toMidnight = now.msecsTo(now.date().addDays(1).startOfDay(Qt::LocalTime));
    // The extra second puts the timeout past midnight: at 23:59:30 it is 31000 ms. The upper bound
    // keeps the value within an int, and on a longer day the timer merely fires early, since
    // refresh() sets it again each time.
    m_midnight->start(int(qBound<qint64>(1000, toMidnight + 1000, 24LL * 3600 * 1000)));
}
