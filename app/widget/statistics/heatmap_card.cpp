/*
 * Puts a writing heatmap on a rounded card, with the current and longest streak above it and a
 * legend of its shades below. The constructor builds everything and shows an empty map;
 * setHeatmap() later passes new data to the map widget and rewrites both streak lines from the
 * same object.
 */
#include "widget/statistics/heatmap_card.h"

#include "gui/theme/theme_colors.h"
#include "widget/statistics/writing_heatmap_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// `role` is the name of a theme colour and goes into the style sheet as a token. The finished
// sheet is captured by copy, so the callback does not depend on this function's locals.
QLabel *text(const QString &name, int pixelSize, bool bold, const char *role, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    l->setFont(f);
    const QString sheet = QStringLiteral("color: @%1; background: transparent;").arg(QLatin1String(role));
    Theme::follow(l, [l, sheet] { l->setStyleSheet(Theme::css(sheet)); });
    return l;
}

// The five shades in a row, as small as the squares.
class Legend : public QWidget {
public:
    // Five squares of 12 pixels with 3 between them: 5 * 15 - 3 = 72, as no gap follows the last.
    // A different number of levels needs a different width here.
    explicit Legend(QWidget *parent) : QWidget(parent) { setFixedSize(5 * 15 - 3, 12); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int level = 0; level < WritingHeatmap::kLevels; ++level) {
            // Taken from the map widget itself, so legend and map cannot drift apart.
            p.setBrush(WritingHeatmapWidget::shade(level));
            p.drawRoundedRect(QRect(level * 15, 0, 12, 12), 2.5, 2.5);
        }
    }
};

} // namespace

HeatmapCard::HeatmapCard(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("heatmapCard"));
    // The selector names this frame because QLabel is a QFrame too; a bare QFrame rule would also
    // give the labels a background and round corners.
    Theme::follow(this, [this] {
        setStyleSheet(Theme::css(QStringLiteral("QFrame#heatmapCard { background: @surface; border-radius: 12px; }")));
    });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 14);
    column->setSpacing(10);

    auto *top = new QHBoxLayout;
    top->setSpacing(24);
    m_streak = text(QStringLiteral("currentStreak"), 14, true, "text", this);
    m_longest = text(QStringLiteral("longestStreak"), 14, false, "textSecondary", this);
    top->addWidget(m_streak);
    top->addWidget(m_longest);
    top->addStretch();
    column->addLayout(top);

    m_map = new WritingHeatmapWidget(this);
    // Left alignment keeps the map at its own width instead of stretching it across the column.
    column->addWidget(m_map, 0, Qt::AlignLeft);

    auto *legend = new QHBoxLayout;
    legend->setSpacing(6);
    legend->addStretch();
    QLabel *less = text(QStringLiteral("legendLess"), 11, false, "textMuted", this);
    less->setText(tr("少"));
    QLabel *more = text(QStringLiteral("legendMore"), 11, false, "textMuted", this);
    more->setText(tr("多"));
    legend->addWidget(less);
    legend->addWidget(new Legend(this));
    legend->addWidget(more);
    column->addLayout(legend);
    // The size hint is the upper limit for the width, so the card does not grow beyond its
    // content.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Gives the streak lines their text before any data arrives; it needs the map and both labels
    // to exist.
    setHeatmap({});
}

void HeatmapCard::setHeatmap(const WritingHeatmap &map)
{
    m_map->setHeatmap(map);
    // The count replaces %n and also lets a translation choose its singular or plural form.
    m_streak->setText(tr("当前连续 %n 天", nullptr, map.currentStreak));
    m_longest->setText(tr("最长连续 %n 天", nullptr, map.longestStreak));
}

QString HeatmapCard::streakText() const { return m_streak->text(); }
QString HeatmapCard::longestText() const { return m_longest->text(); }
