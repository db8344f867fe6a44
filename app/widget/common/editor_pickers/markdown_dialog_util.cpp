/*
 * Opens the editor's picker dialogs and turns what the user did in them into optional values. Each
 * show method creates its dialog and gives openForResult() a callback that reads the choice from
 * the dialog through a guarded pointer. Mood and weather share one template and one grid; the grid
 * builder is also called back by IconGridDialog, which puts the result into itself.
 */
#include "widget/common/editor_pickers/markdown_dialog_util.h"

#include "assets/asset_images.h"
#include "gui/theme/theme_colors.h"
#include "platform/platform.h"
#include "widget/common/editor_pickers/address_dialog.h"
#include "widget/common/editor_pickers/calendar_dialog.h"
#include "widget/common/editor_pickers/dialog_future.h"
#include "widget/common/editor_pickers/icon_grid_dialog.h"
#include "widget/common/editor_pickers/picker_icons.h"

#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The keys of the entries serve as the icon paths, in list order, so the index of the tapped icon
// is also the index of its entry. The callback holds its own copy of the list, which keeps the two
// in step until the answer is read.
template<typename Entry>
QFuture<std::optional<Entry>> showGrid(QWidget *parent, const QString &heading, const QList<Entry> &entries)
{
    QStringList icons;
    for (const Entry &entry : entries)
        icons << entry.key;
    auto *dialog = new IconGridDialog(heading, icons, parent);
    // The parent may delete the dialog before the callback runs; the guard then turns null and the
    // answer becomes no value.
    const QPointer<IconGridDialog> guard(dialog);
    return openForResult<Entry>(dialog, [guard, entries]() -> std::optional<Entry> {
        const int index = guard ? guard->chosenIndex() : -1;
        if (index < 0 || index >= entries.size())
            return std::nullopt;
        return entries.at(index);
    });
}

} // namespace

QFuture<std::optional<MoodEntry>> MarkdownDialogUtil::showEmojiDialog(QWidget *parent)
{
    return showGrid(parent, emojiHeading(), AssetImages::emoji().getEmojiList());
}

QFuture<std::optional<WeatherEntry>> MarkdownDialogUtil::showWeatherDialog(QWidget *parent)
{
    return showGrid(parent, weatherHeading(), AssetImages::weather().getWeatherList());
}

// Builds the grid as a child of `parent`, which owns it. The outer size is fixed, so a long icon
// list scrolls vertically inside the area while the heading and the rule stay in place.
QWidget *MarkdownDialogUtil::buildGridViewContainer(const QString &heading, const QStringList &icons,
                                                    std::function<void(int)> onTap, QWidget *parent)
{
    auto *container = new QWidget(parent);
    container->setFixedSize(kGridWidth, kGridHeight);
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *title = new QLabel(heading, container);
    QFont titleFont = title->font();
    titleFont.setPixelSize(24);
    title->setFont(titleFont);
    layout->addWidget(title);
    layout->addSpacing(10);

    auto *line = new QFrame(container);
    line->setFixedHeight(1);
    Theme::follow(line, [line] { line->setStyleSheet(Theme::css(QStringLiteral("background-color: @divider;"))); });
    layout->addWidget(line);
    layout->addSpacing(16);

    auto *area = new QScrollArea(container);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *grid = new QWidget(area);
    auto *gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setHorizontalSpacing(kGridGap);
    gridLayout->setVerticalSpacing(kGridGap);
    // Without the top alignment a few rows would be spread over the whole height of the area.
    gridLayout->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    for (int i = 0; i < icons.size(); ++i) {
        auto *button = new QToolButton(grid);
        // IconGridDialog::iconButtons() finds the buttons by this name and sorts them by this
        // property, so both have to change together with it.
        button->setObjectName(QStringLiteral("gridIcon"));
        button->setProperty("gridIndex", i);
        button->setIcon(PickerIcons::plain(icons.at(i)));
        button->setIconSize(QSize(kGridIcon, kGridIcon));
        button->setFixedSize(kGridIcon, kGridIcon);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; background: transparent; }"));
        // Each connection keeps its own copy of `onTap`, so the caller's function object may go
        // away, but whatever it captures by pointer must live as long as the buttons.
        QObject::connect(button, &QToolButton::clicked, button, [onTap, i] { onTap(i); });
        // Fills row by row: with three columns, icon 7 lands in row 2, column 1, both counted from
        // 0.
        gridLayout->addWidget(button, i / kGridColumns, i % kGridColumns);
    }
    area->setWidget(grid);
    layout->addWidget(area, 1);
    return container;
}

QFuture<std::optional<QDate>> MarkdownDialogUtil::showCalenderDialog(QWidget *parent)
{
    // Today comes from the platform's clock and is taken in local time, so around midnight the
    // calendar starts on the user's day and not on the UTC one.
    const QDate today = QDateTime::fromMSecsSinceEpoch(Platform::instance().nowMs(), Qt::LocalTime).date();
    auto *dialog = new CalendarDialog(today, parent);
    const QPointer<CalendarDialog> guard(dialog);
    return openForResult<QDate>(dialog, [guard]() -> std::optional<QDate> {
        return guard ? guard->chosenDay() : std::nullopt;
    });
}

// Creates the dialog without opening it; `parent` owns the result.
AddressDialog *MarkdownDialogUtil::createAddressDialog(QWidget *parent, const QString &current)
{
    return new AddressDialog(current, parent);
}

QFuture<std::optional<QString>> MarkdownDialogUtil::showAddressDialog(QWidget *parent, const QString &current)
{
    auto *dialog = createAddressDialog(parent, current);
    const QPointer<AddressDialog> guard(dialog);
    // The text is passed on even when it is empty, which differs from no value: the caller takes
    // an empty string as a new, blank place.
    return openForResult<QString>(dialog, [guard]() -> std::optional<QString> {
        return guard ? std::optional<QString>(guard->text()) : std::nullopt;
    });
}
