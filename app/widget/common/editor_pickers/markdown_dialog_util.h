#pragma once

#include "utils/mood_util.h"
#include "utils/weather_util.h"

#include <QCoreApplication>
#include <QDate>
#include <QFuture>
#include <QStringList>
#include <functional>
#include <optional>

class AddressDialog;
class QWidget;

// The editor's pickers for mood, weather, day and place. Each opens a modal dialog over
// `parent` without blocking and answers through the future: the choice, or no value when the
// dialog was closed without one (or went away with its parent).
class MarkdownDialogUtil {
    Q_DECLARE_TR_FUNCTIONS(MarkdownDialogUtil)

public:
    static constexpr int kGridWidth = 142;
    static constexpr int kGridHeight = 350;
    static constexpr int kGridIcon = 20;
    static constexpr int kGridGap = 20;
    static constexpr int kGridColumns = 3;

    static QString emojiHeading() { return tr("心情"); }
    static QString weatherHeading() { return tr("天气"); }

    static QFuture<std::optional<MoodEntry>> showEmojiDialog(QWidget *parent);
    static QFuture<std::optional<WeatherEntry>> showWeatherDialog(QWidget *parent);

    // The content of both grid dialogs (142 by 350): heading, rule and a scrolling grid of the
    // icons, three to a row; `onTap` gets the index of the icon tapped.
    static QWidget *buildGridViewContainer(const QString &heading, const QStringList &icons,
                                           std::function<void(int)> onTap, QWidget *parent);

    // The chosen day (a whole date), or no value.
    static QFuture<std::optional<QDate>> showCalenderDialog(QWidget *parent);

    // The new place, exactly as typed (possibly empty), or no value.
    static QFuture<std::optional<QString>> showAddressDialog(QWidget *parent, const QString &current);
    static AddressDialog *createAddressDialog(QWidget *parent, const QString &current);
};
