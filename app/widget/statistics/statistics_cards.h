#pragma once

#include "dao/word_counts.h"

#include <QFrame>
#include <QStringList>

class CircleProgressWidget;
class FitLabel;
class QLabel;
class QToolButton;
class WordCloudView;

// The cards of the statistics page's top row. Each shows what the page hands it; none reads data.

// Day card: the completion ring, "今日目标"/"当前完成"/"距离目标" and the edit icon.
class DayTargetCard : public QFrame {
    Q_OBJECT
public:
    explicit DayTargetCard(QWidget *parent = nullptr);
    void setValues(int dayGoal, qint64 todayCount);

    // today × 100 / goal, truncated toward zero; 0 for a goal below 1.
    static qint64 percentOf(qint64 todayCount, int dayGoal);

    CircleProgressWidget *ring() const { return m_ring; }
    QToolButton *editButton() const { return m_edit; }
    QString goalText() const;
    QString doneText() const;
    QString distanceText() const;
    // The three value labels: "今日目标", "当前完成", "距离目标".
    QList<FitLabel *> valueLabels() const { return {m_goal, m_done, m_distance}; }

signals:
    void editRequested();

private:
    QWidget *richItem(const QString &caption, FitLabel *&value);

    CircleProgressWidget *m_ring;
    FitLabel *m_goal = nullptr;
    FitLabel *m_done = nullptr;
    FitLabel *m_distance = nullptr;
    QToolButton *m_edit;
};

// Week card: this week's count, "本周字数", and "上周 " with last week's count.
class WeekTargetCard : public QFrame {
    Q_OBJECT
public:
    explicit WeekTargetCard(QWidget *parent = nullptr);
    void setValues(qint64 thisWeek, qint64 lastWeek);
    QString thisWeekText() const;
    QString lastWeekText() const;

private:
    QLabel *m_thisWeek;
    QLabel *m_caption;
    QLabel *m_lastWeek;
};

// Mood card: the pictures of the first three moods, "本月", "最多的心情" and "切换到本周".
class FeelingCard : public QFrame {
    Q_OBJECT
public:
    explicit FeelingCard(QWidget *parent = nullptr);
    void setMoods(const QStringList &moods);
    // The picture paths shown, in order.
    QStringList shownPictures() const { return m_pictures; }

private:
    QList<QLabel *> m_icons;
    QStringList m_pictures;
};

// Word-cloud card: the most used words of the last thirty days, sized by count; a click on one
// asks for a search of it.
class WordCloudCard : public QFrame {
    Q_OBJECT
public:
    explicit WordCloudCard(QWidget *parent = nullptr);
    void setWords(const QList<WordCount> &words);
    WordCloudView *view() const { return m_view; }
    // Shown instead of the cloud while there is no word.
    QLabel *emptyLabel() const { return m_empty; }

signals:
    void wordClicked(const QString &word);

private:
    WordCloudView *m_view = nullptr;
    QLabel *m_empty = nullptr;
};
