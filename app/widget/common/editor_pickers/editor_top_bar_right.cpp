#include "widget/common/editor_pickers/editor_top_bar_right.h"

#include "assets/asset_images.h"
#include "dao/app_db.h"
#include "dao/note_dao.h"
#include "gui/theme/theme_colors.h"
#include "utils/app_error.h"
#include "utils/future_util.h"
#include "utils/log.h"
#include "widget/common/editor_pickers/markdown_dialog_util.h"
#include "widget/common/editor_pickers/picker_icons.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QtMath>

namespace {

QToolButton *flatButton(QSize size, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setFixedSize(size);
    button->setIconSize(size);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; background: transparent; }"));
    return button;
}

} // namespace

EditorTopBarRight::EditorTopBarRight(NotePtr note, QWidget *parent)
    : QWidget(parent), m_note(std::move(note)), m_weather(flatButton(QSize(kIconSize, kIconSize), this)),
      m_mood(flatButton(QSize(kIconSize, kIconSize), this)),
      m_more(flatButton(QSize(qCeil(kMoreIconSize.width()), qCeil(kMoreIconSize.height())), this)),
      m_menu(new QMenu(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_weather);
    layout->addSpacing(kGap);
    layout->addWidget(m_mood);
    layout->addSpacing(kGap);
    layout->addWidget(m_more);
    layout->addSpacing(kGap);

    m_weather->setToolTip(MarkdownDialogUtil::weatherHeading());
    m_mood->setToolTip(MarkdownDialogUtil::emojiHeading());

    // The item's left padding leaves the icon its own column; with less the text runs over it.
    m_menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 48px; padding: 0px 24px 0px 20px; }"
                                         "QMenu::icon { padding-left: 14px; }"));
    QAction *time = m_menu->addAction(tr("修改时间"));
    time->setData(QStringLiteral("time"));

    connect(m_weather, &QToolButton::clicked, this, &EditorTopBarRight::chooseWeather);
    connect(m_mood, &QToolButton::clicked, this, &EditorTopBarRight::chooseMood);
    connect(m_more, &QToolButton::clicked, this,
            [this] { m_menu->popup(m_more->mapToGlobal(QPoint(0, m_more->height()))); });
    connect(m_menu, &QMenu::triggered, this, [this](QAction *action) {
        if (action->data().toString() == QLatin1String("time"))
            chooseTime();
    });
    Theme::follow(this, [this, time] {
        m_more->setIcon(PickerIcons::tinted(QStringLiteral("assets/images/ic_edit_more.svg"), kMoreIconSize,
                                            Theme::color(Theme::Role::Icon), devicePixelRatioF()));
        time->setIcon(PickerIcons::tinted(QStringLiteral("assets/images/ic_edit_time.svg"), QSizeF(24, 24),
                                          Theme::color(Theme::Role::IconMuted), devicePixelRatioF()));
        refresh();
    });
}

qint64 EditorTopBarRight::noteTimeFor(const QDate &day)
{
    // startOfDay also copes with zones whose clocks skip midnight.
    return day.startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
}

void EditorTopBarRight::refresh()
{
    const qreal dpr = devicePixelRatioF();
    m_weatherIcon = AssetImages::weather().getWeather(m_note->weather, m_note->weatherLevel);
    m_moodIcon = AssetImages::emoji().getEmojiByMood(m_note->mood, m_note->moodLevel);
    // Toned, not flat: a pale tint would wash the faces' features out.
    const QColor ink = Theme::color(Theme::Role::IconTone);
    m_weather->setIcon(PickerIcons::tinted(m_weatherIcon, QSizeF(kIconSize, kIconSize), ink, dpr));
    m_mood->setIcon(PickerIcons::tinted(m_moodIcon, QSizeF(kIconSize, kIconSize), ink, dpr));
}

void EditorTopBarRight::chooseWeather()
{
    whenReady(this, MarkdownDialogUtil::showWeatherDialog(this), [this](const std::optional<WeatherEntry> &entry) {
        if (!entry)
            return;
        m_note->weather = entry->value;
        m_note->weatherLevel = entry->value2;
        startUpdate();
        refresh();
        emit noteUpdated();
    });
}

void EditorTopBarRight::chooseMood()
{
    whenReady(this, MarkdownDialogUtil::showEmojiDialog(this), [this](const std::optional<MoodEntry> &entry) {
        if (!entry)
            return;
        m_note->mood = entry->value;
        m_note->moodLevel = entry->value2;
        startUpdate();
        refresh();
        emit noteUpdated();
    });
}

void EditorTopBarRight::chooseTime()
{
    whenReady(this, MarkdownDialogUtil::showCalenderDialog(this), [this](const std::optional<QDate> &day) {
        if (!day)
            return;
        m_note->time = noteTimeFor(*day);
        QFuture<void> write;
        try {
            write = AppDB::instance().noteDao().update(*m_note);
        } catch (...) {
            qCDebug(lcEditor).noquote() << QStringLiteral("updateTime error = ") + errorText(std::current_exception());
            return;
        }
        // The lists are told only once the new day is stored.
        whenReady(
            this, write, [this] { emit timeChanged(); },
            [](const QString &error) { qCDebug(lcEditor).noquote() << QStringLiteral("updateTime error = ") + error; });
    });
}

// Not awaited: a failed write reports nothing and the page keeps showing the new value.
void EditorTopBarRight::startUpdate()
{
    try {
        AppDB::instance().noteDao().update(*m_note);
    } catch (...) {
        qCDebug(lcEditor).noquote() << QStringLiteral("update error = ") + errorText(std::current_exception());
    }
}
