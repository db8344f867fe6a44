/*
 * Lays the words out in centred lines and turns pointer positions back into words. setWords()
 * keeps the full list, and place() derives from it the words that found room, with their
 * rectangles and sizes. Painting, cursor, clicks and tool tips work from that placed list alone,
 * so what is drawn and what answers the pointer agree. A new list or a new size runs place()
 * again, and an index from wordAt() holds only until then.
 */
#include "widget/statistics/word_cloud_view.h"

#include "gui/theme/theme_colors.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {
constexpr int kSmallest = 11;
constexpr int kLargest = 22;
constexpr int kWordGap = 8;
constexpr int kLineGap = 2;
} // namespace

WordCloudView::WordCloudView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("wordCloud"));
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
}

// The list has to come most used first: place() does not sort, and what it drops once the height
// is used up is the tail.
void WordCloudView::setWords(const QList<WordCount> &words)
{
    m_words = words;
    place();
    update();
}

// Both measuring in place() and drawing in paintEvent() take the font from here; if they differed,
// words would no longer fit their rectangles. Bold starts at (11 + 22) / 2 = 16 pixels.
QFont WordCloudView::wordFont(int pixelSize) const
{
    QFont f = font();
    f.setPixelSize(pixelSize);
    f.setBold(pixelSize >= (kSmallest + kLargest) / 2);
    return f;
}

void WordCloudView::place()
{
    m_placed.clear();
    if (m_words.isEmpty() || width() <= 0)
        return;
    int most = 0, least = INT_MAX;
    for (const WordCount &w : m_words) {
        most = std::max(most, w.count);
        least = std::min(least, w.count);
    }
    // Sizes by the square root of the count's place between the least and the most used, so a
    // few very frequent words do not shrink the rest to one size.
    const auto sizeOf = [&](int count) {
        // Equal counts would divide zero by zero below, so they get the middle size. With counts
        // from 1 to 101, a count of 26 gives sqrt(25 / 100) = 0.5, and 5.5 rounds to 6, hence 17
        // pixels.
        if (most == least)
            return (kSmallest + kLargest) / 2;
        const double t = std::sqrt(double(count - least) / double(most - least));
        return kSmallest + int(std::lround(t * (kLargest - kSmallest)));
    };

    struct Line {
        QList<Placed> words;
        int width = 0;
        int height = 0;
    };
    QList<Line> lines(1);
    int total = 0;
    for (const WordCount &w : m_words) {
        Placed p{w.word, w.count, {}, sizeOf(w.count)};
        const QFontMetrics fm(wordFont(p.pixelSize));
        p.rect = QRect(0, 0, fm.horizontalAdvance(w.word), fm.height());
        // A word wider than the whole widget is passed over and later ones are still tried. This
        // also means that an empty line never wraps.
        if (p.rect.width() > width())
            continue;
        Line *line = &lines.last();
        const int needed = line->words.isEmpty() ? p.rect.width() : line->width + kWordGap + p.rect.width();
        if (needed > width()) {
            if (total + line->height + kLineGap + p.rect.height() > height())
                break; // no room for another line: the rest are the least used
            total += line->height + kLineGap;
            lines.append(Line{});
            line = &lines.last();
        }
        // Catches a word that would make the current line too tall; total counts the finished
        // lines only.
        if (total + std::max(line->height, p.rect.height()) > height())
            continue;
        line->width = line->words.isEmpty() ? p.rect.width() : line->width + kWordGap + p.rect.width();
        line->height = std::max(line->height, p.rect.height());
        line->words.append(p);
    }
    // Starts one gap below zero because the loop also adds a gap after the last line: heights 20
    // and 16 give -2 + 22 + 18 = 38.
    int blockHeight = -kLineGap;
    for (const Line &l : lines)
        blockHeight += l.height + kLineGap;
    int y = std::max(0, (height() - blockHeight) / 2);
    for (const Line &l : lines) {
        int x = (width() - l.width) / 2;
        for (Placed p : l.words) {
            // Words of one line share its baseline area: each sits centred on the line.
            p.rect.moveTo(x, y + (l.height - p.rect.height()) / 2);
            x += p.rect.width() + kWordGap;
            m_placed.append(p);
        }
        y += l.height + kLineGap;
    }
}

int WordCloudView::wordAt(const QPoint &pos) const
{
    for (int i = 0; i < m_placed.size(); ++i)
        if (m_placed.at(i).rect.contains(pos))
            return i;
    return -1;
}

void WordCloudView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Theme::color(Theme::Role::OnPrimary));
    for (const Placed &w : m_placed) {
        p.setFont(wordFont(w.pixelSize));
        p.drawText(w.rect, Qt::AlignCenter, w.word);
    }
}

void WordCloudView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void WordCloudView::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(wordAt(event->position().toPoint()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void WordCloudView::mouseReleaseEvent(QMouseEvent *event)
{
    const int index = wordAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index >= 0)
        emit wordClicked(m_placed.at(index).word);
    QWidget::mouseReleaseEvent(event);
}

bool WordCloudView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = wordAt(help->pos());
        if (index >= 0) {
            const Placed &w = m_placed.at(index);
            // tr() fills in the count before arg() inserts the word, so a word that contains %n
            // stays as written.
            QToolTip::showText(help->globalPos(), tr("%1: %n 次, 点击搜索", nullptr, w.count).arg(w.word), this, w.rect);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}
