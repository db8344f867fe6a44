#pragma once

#include "model/note_list_wrap.h"

#include <QDate>
#include <QWidget>

class QMenu;
class QToolButton;

// The right end of the editor page's top bar: the note's weather and mood icons (each opens its
// picker) and the "more" menu with "修改时间".
class EditorTopBarRight : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIconSize = 20;
    static constexpr int kGap = 33;
    static constexpr QSizeF kMoreIconSize{20, 16.25};

    EditorTopBarRight(NotePtr note, QWidget *parent = nullptr);

    // The moment stored for a day picked in the calendar: its local midnight, so every list
    // shows the very day that was picked.
    static qint64 noteTimeFor(const QDate &day);

    // Shows the note's current mood and weather again.
    void refresh();

    QString weatherIcon() const { return m_weatherIcon; }
    QString moodIcon() const { return m_moodIcon; }
    QToolButton *weatherButton() const { return m_weather; }
    QToolButton *moodButton() const { return m_mood; }
    QToolButton *moreButton() const { return m_more; }
    QMenu *moreMenu() const { return m_menu; }

signals:
    // Mood or weather changed; the write was started, not awaited.
    void noteUpdated();
    // The note's day changed and was written.
    void timeChanged();

private:
    void chooseWeather();
    void chooseMood();
    void chooseTime();
    void startUpdate();

    NotePtr m_note;
    QToolButton *m_weather;
    QToolButton *m_mood;
    QToolButton *m_more;
    QMenu *m_menu;
    QString m_weatherIcon;
    QString m_moodIcon;
};
