/*
 * Builds the cards of the statistics page's top row and writes the page's numbers, moods and words
 * into them. The constructors lay out the child widgets through the shared helpers for labels,
 * frames and gradients, which tie the colours to the theme. After that data moves one way: the
 * page calls a setter, the setter fills the widgets, and the text getters read back what those
 * widgets hold. User input travels the other way as signals, one for editing the goal and one for
 * a clicked word.
 */
#include "widget/statistics/statistics_cards.h"

#include "gui/icon_tint.h"
#include "gui/shadow_util.h"
#include "gui/theme/theme_colors.h"
#include "utils/mood_util.h"
#include "widget/statistics/circle_progress_widget.h"
#include "widget/statistics/fit_label.h"
#include "widget/statistics/word_cloud_view.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace {

constexpr int kCardHeight = 170;
// Four cards fit one row beside the wide navigation panel.
constexpr int kDayCardWidth = 340;
constexpr int kCardWidth = 210;
// Side length of a mood picture; the label and the pixmap both use it, so the picture fills its
// label.
constexpr int kMoodIcon = 20;

// `colour` is a style sheet colour, "@role" tokens allowed.
QLabel *label(const QString &text, int pixelSize, QFont::Weight weight, QWidget *parent, const QString &colour)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    l->setFont(f);
    // The sheet keeps its "@role" tokens, and Theme::css resolves them inside the callback below.
    // Each run therefore takes the colours then in force; resolving them here would freeze the
    // label in the look it was made in.
    const QString sheet = QStringLiteral("color: %1; background: transparent;").arg(colour);
    Theme::follow(l, [l, sheet] { l->setStyleSheet(Theme::css(sheet)); });
    return l;
}

// `background` is a style sheet colour or gradient, "@role" tokens allowed.
void card(QFrame *frame, const char *name, int width, const QString &background)
{
    // The style sheet below selects the frame by this name, so without it the background and the
    // rounded corners would match nothing.
    frame->setObjectName(QLatin1String(name));
    frame->setFixedSize(width, kCardHeight);
    // The "#name" part matters because QLabel is itself a QFrame: a plain QFrame rule would also
    // paint this background behind the labels inside the card. Both arguments go into one arg()
    // call, so a "%" inside `background` is not taken for a placeholder.
    const QString sheet =
        QStringLiteral("QFrame#%1 { background: %2; border-radius: 12px; }").arg(QLatin1String(name), background);
    Theme::follow(frame, [frame, sheet] { frame->setStyleSheet(Theme::css(sheet)); });
    ShadowUtil::applyCommonShadow(frame);
}

// Takes two theme role names without the "@" and returns a diagonal gradient from the top left to
// the bottom right corner. "cardWeekFrom" and "cardWeekTo" give "stop:0 @cardWeekFrom, stop:1
// @cardWeekTo", which still has to pass through Theme::css.
QString gradient(const char *from, const char *to)
{
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 @%1, stop:1 @%2)")
        .arg(QLatin1String(from), QLatin1String(to));
}

} // namespace

// --- day card -------------------------------------------------------------------------------

DayTargetCard::DayTargetCard(QWidget *parent) : QFrame(parent)
{
    card(this, "dayCard", kDayCardWidth, QStringLiteral("@surface"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 12, 20);
    row->setSpacing(18);

    m_ring = new CircleProgressWidget(0, this);
    row->addWidget(m_ring, 0, Qt::AlignVCenter);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(10);
    // The stretches above and below the three lines keep them centred beside the ring.
    lines->addStretch();
    // richItem creates the value label and stores it in the member passed by reference. These
    // three calls must therefore run before setValues or a text getter uses m_goal, m_done or
    // m_distance.
    lines->addWidget(richItem(tr("今日目标"), m_goal));
    lines->addWidget(richItem(tr("当前完成"), m_done));
    lines->addWidget(richItem(tr("距离目标"), m_distance));
    lines->addStretch();
    row->addLayout(lines, 1);

    m_edit = new QToolButton(this);
    m_edit->setObjectName(QStringLiteral("editGoal"));
    // The callback captures the button pointer itself and not the card. The icon is tinted again
    // on each run, since a pixmap, unlike a style sheet, carries its colour with it.
    Theme::follow(m_edit, [button = m_edit] {
        button->setIcon(IconTint::icon(QStringLiteral("assets/images/ic_edit.svg"), QSize(20, 20),
                                       Theme::color(Theme::Role::Icon)));
    });
    m_edit->setIconSize(QSize(20, 20));
    m_edit->setAutoRaise(true);
    m_edit->setCursor(Qt::PointingHandCursor);
    m_edit->setToolTip(tr("今日目标"));
    row->addWidget(m_edit, 0, Qt::AlignTop);
    connect(m_edit, &QToolButton::clicked, this, &DayTargetCard::editRequested);
}

// A caption in light type, a gap of 18 and the value in bold type. The value takes the rest of
// the line and shrinks to fit it: a large goal stays whole (or says so in its tool tip).
QWidget *DayTargetCard::richItem(const QString &caption, FitLabel *&value)
{
    auto *line = new QWidget(this);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    QLabel *captionLabel = label(caption, 14, QFont::Light, line, QStringLiteral("@textSecondary"));
    captionLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred); // never clipped by a long value
    row->addWidget(captionLabel);
    value = new FitLabel(line);
    QFont f = value->font();
    f.setPixelSize(16);
    f.setWeight(QFont::Bold);
    value->setFont(f);
    Theme::follow(value, [value] { value->setStyleSheet(Theme::css(QStringLiteral("color: @text; background: transparent;"))); });
    value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(value, 1);
    return line;
}

// Whole percent of the goal reached, not capped at 100: 250 of 1000 gives 25000 / 1000 = 25, and
// 1500 of 1000 gives 150. The test for a goal below 1 also keeps the division away from zero.
qint64 DayTargetCard::percentOf(qint64 todayCount, int dayGoal)
{
    return dayGoal < 1 ? 0 : todayCount * 100 / dayGoal;
}

void DayTargetCard::setValues(int dayGoal, qint64 todayCount)
{
    // The percentage is a 64-bit value but the ring takes an int. With a goal of 1, a count of
    // 30000000 gives 3000000000, which is above INT_MAX, so it is clamped before the cast instead
    // of wrapping round.
    m_ring->setPercent(int(std::clamp<qint64>(percentOf(todayCount, dayGoal), INT_MIN, INT_MAX)));
    m_goal->setFitText(tr("%n字", nullptr, dayGoal));
    m_done->setFitText(QString::number(todayCount));
    // The distance turns negative once the goal is passed: a goal of 1000 with 1200 written shows
    // -200.
    m_distance->setFitText(QString::number(qint64(dayGoal) - todayCount));
}

QString DayTargetCard::goalText() const { return m_goal->text(); }
QString DayTargetCard::doneText() const { return m_done->text(); }
QString DayTargetCard::distanceText() const { return m_distance->text(); }

// --- week card ------------------------------------------------------------------------------

WeekTargetCard::WeekTargetCard(QWidget *parent) : QFrame(parent)
{
    card(this, "weekCard", kCardWidth, gradient("cardWeekFrom", "cardWeekTo"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 18, 16, 18);
    column->setSpacing(0);
    // The count and the last-week line stay empty until setValues fills them; the caption between
    // them is fixed.
    m_thisWeek = label(QString(), 30, QFont::Bold, this, QStringLiteral("@onPrimary"));
    m_caption = label(tr("本周字数"), 14, QFont::Normal, this, QStringLiteral("@onPrimary"));
    m_lastWeek = label(QString(), 12, QFont::Normal, this, QStringLiteral("@onPrimary"));
    for (QLabel *l : {m_thisWeek, m_caption, m_lastWeek})
        l->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_thisWeek);
    column->addWidget(m_caption);
    column->addStretch(); // the three line breaks after "本周字数"
    column->addWidget(m_lastWeek);
}

// Replaces both counts at once. The number of last week goes into the translated text, so 1200
// reads "上周 1200".
void WeekTargetCard::setValues(qint64 thisWeek, qint64 lastWeek)
{
    m_thisWeek->setText(QString::number(thisWeek));
    m_lastWeek->setText(tr("上周 %1").arg(lastWeek));
}

QString WeekTargetCard::thisWeekText() const { return m_thisWeek->text(); }
QString WeekTargetCard::lastWeekText() const { return m_lastWeek->text(); }

// --- mood card ------------------------------------------------------------------------------

FeelingCard::FeelingCard(QWidget *parent) : QFrame(parent)
{
    card(this, "feelingCard", kCardWidth, gradient("cardMoodFrom", "cardMoodTo"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 18, 16, 14);
    column->setSpacing(6);

    auto *icons = new QHBoxLayout;
    icons->setSpacing(3);
    icons->addStretch();
    // The labels are appended from left to right, and setMoods uses the position in m_icons as the
    // position in the mood list.
    for (int i = 0; i < 3; ++i) {
        auto *icon = new QLabel(this);
        icon->setFixedSize(kMoodIcon, kMoodIcon);
        icon->setStyleSheet(QStringLiteral("background: transparent;"));
        icons->addWidget(icon);
        m_icons << icon;
    }
    icons->addStretch();
    column->addLayout(icons);
    QLabel *month = label(tr("本月"), 12, QFont::Normal, this, QStringLiteral("@onPrimary"));
    QLabel *most = label(tr("最多的心情"), 16, QFont::Bold, this, QStringLiteral("@onPrimary"));
    for (QLabel *l : {month, most}) {
        l->setAlignment(Qt::AlignHCenter);
        column->addWidget(l);
    }
    column->addStretch();

    auto *exchange = new QPushButton(QIcon(QStringLiteral(":/assets/images/ic_exchange.svg")),
                                     tr("切换到本周"), this);
    exchange->setObjectName(QStringLiteral("exchangeButton"));
    exchange->setCursor(Qt::PointingHandCursor);
    // A white veil over the card's own colour, in either look.
    Theme::follow(exchange, [exchange] {
        exchange->setStyleSheet(Theme::css(QStringLiteral("QPushButton { background: rgba(255,255,255,60); color: @onPrimary;"
                                                          " border: none; border-radius: 12px; padding: 4px 12px;"
                                                          " font-size: 12px; }")));
    });
    column->addWidget(exchange, 0, Qt::AlignHCenter);
}

// Fills the three labels in order and rebuilds the list of paths that shownPictures returns. The
// loop runs over the labels and not over the moods, so a fourth mood is ignored.
void FeelingCard::setMoods(const QStringList &moods)
{
    m_pictures.clear();
    for (int i = 0; i < m_icons.size(); ++i) {
        // value(i) returns an empty string past the end of a short list, where at(i) would be out
        // of range. MoodUtil then picks the path for that empty mood, and m_pictures still gets
        // one entry per label.
        const QString path = MoodUtil::statisticsIcon(moods.value(i));
        m_pictures << path;
        // In their own colours: the bundled faces are full-colour, and a white tint would leave
        // three blank discs.
        m_icons.at(i)->setPixmap(QIcon(QStringLiteral(":/") + path).pixmap(QSize(kMoodIcon, kMoodIcon)));
    }
}

// --- word-cloud card ------------------------------------------------------------------------

WordCloudCard::WordCloudCard(QWidget *parent) : QFrame(parent)
{
    // As wide as the day card: thirty words need the room.
    card(this, "wordCloudCard", kDayCardWidth, gradient("cardWordsFrom", "cardWordsTo"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(4);
    QLabel *title = label(tr("近30天常用词"), 12, QFont::Normal, this, QStringLiteral("@onPrimary"));
    column->addWidget(title);
    m_view = new WordCloudView(this);
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The view and the empty-state label have the same stretch, and setWords shows one of them at
    // a time. A hidden widget takes no room in the layout, so the visible one gets the whole space
    // under the title.
    column->addWidget(m_view, 1);
    m_empty = label(tr("近30天还没有写下的词"), 14, QFont::Normal, this, QStringLiteral("@onPrimary"));
    m_empty->setObjectName(QStringLiteral("wordCloudEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    column->addWidget(m_empty, 1);
    // The card starts in its empty state, with the message showing until setWords brings the first
    // words.
    m_view->hide();
    // Signal to signal: the card passes the clicked word on unchanged, so the page needs no access
    // to the inner view.
    connect(m_view, &WordCloudView::wordClicked, this, &WordCloudCard::wordClicked);
}

// Hands the words to the view and switches between cloud and message. Both visibilities come from
// the same test, so the two are never both switched on; an empty list brings the message back.
void WordCloudCard::setWords(const QList<WordCount> &words)
{
    m_view->setWords(words);
    m_view->setVisible(!words.isEmpty());
    m_empty->setVisible(words.isEmpty());
}
