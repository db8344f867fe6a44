#pragma once

#include "dao/writing_heatmap.h"

#include <QFrame>

class QLabel;
class WritingHeatmapWidget;

// The statistics page's "写作热力图" panel: the current and the longest streak over the heatmap,
// and the five shades' legend under it.
class HeatmapCard : public QFrame {
    Q_OBJECT
public:
    explicit HeatmapCard(QWidget *parent = nullptr);
    void setHeatmap(const WritingHeatmap &map);

    WritingHeatmapWidget *map() const { return m_map; }
    QString streakText() const;
    QString longestText() const;

private:
    WritingHeatmapWidget *m_map = nullptr;
    QLabel *m_streak = nullptr;
    QLabel *m_longest = nullptr;
};
