#pragma once

#include "model/note_ref_list.h"

#include <QDate>
#include <QFrame>
#include <optional>

class OnThisDayModel;
class QLabel;
class QListView;
class QTimer;

// "那年今日": the notes written on a day in earlier years, newest first, each with its year; a
// click opens one. Follows today (the timeline) unless a day is set (the calendar's chosen day).
// Hidden while there are none or the setting turns it off; read again when the notes change.
class OnThisDayStrip : public QFrame {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 30;
    static constexpr int kVisibleRows = 3; // more scroll

    explicit OnThisDayStrip(QWidget *parent = nullptr);

    void setDay(const QDate &day);
    // The day asked about: the set one, or today.
    QDate day() const;
    OnThisDayModel *model() const { return m_model; }
    QListView *view() const { return m_view; }
    QLabel *heading() const { return m_heading; }

public slots:
    // Reads the setting and the notes again.
    void refresh();

signals:
    void noteChosen(const NoteRef &note);

private:
    void display(const QList<NoteRef> &notes);
    void followMidnight();

    std::optional<QDate> m_day;
    OnThisDayModel *m_model = nullptr;
    QLabel *m_heading = nullptr;
    QListView *m_view = nullptr;
    QTimer *m_soon = nullptr;   // gathers a burst of changes (typing) into one read
    QTimer *m_midnight = nullptr; // today moves on
    quint64 m_asked = 0; // answers of an older read are dropped
};
