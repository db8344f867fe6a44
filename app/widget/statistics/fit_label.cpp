/*
 * Shrinks or cuts one line of text to the label's width and draws the result itself. fit() works
 * out the drawn text, its font and the tool tip; it runs again after a resize, a font change or
 * setFitText(), and before painting when a plain setText() has left m_fitFor out of date.
 */
#include "widget/statistics/fit_label.h"

#include <QEvent>
#include <QPainter>

FitLabel::FitLabel(QWidget *parent, int minPixelSize) : QLabel(parent), m_minPixelSize(minPixelSize)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize FitLabel::minimumSizeHint() const
{
    // QLabel would ask for the width of the whole text, and a layout could then not make the label
    // narrow enough to need fitting.
    QFont small = font();
    small.setPixelSize(m_minPixelSize);
    // Room for the ellipsis and a digit; the height of the full-size type.
    return {QFontMetrics(small).horizontalAdvance(QStringLiteral("0…")), sizeHint().height()};
}

void FitLabel::setFitText(const QString &text, const QString &full)
{
    m_full = full;
    setText(text);
    fit();
}

bool FitLabel::event(QEvent *event)
{
    // setText() does not resize the label, so the fit follows the text here.
    if (event->type() == QEvent::Paint && m_fitFor != text())
        fit();
    return QLabel::event(event);
}

void FitLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit();
}

void FitLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fit();
}

void FitLabel::fit()
{
    m_fitFor = text();
    const int width = contentsRect().width();
    QFont f = font();
    // A font set in points reports -1 as its pixel size, so the real size comes from QFontInfo.
    const int full = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    // From 13 with a floor of 9 this tries 13, 12, 11, 10 and 9; if none fits, the font stays at 9
    // and the text is cut below.
    for (int size = full; size >= m_minPixelSize; --size) {
        f.setPixelSize(size);
        if (QFontMetrics(f).horizontalAdvance(text()) <= width)
            break;
    }
    m_shownFont = f;
    const QFontMetrics metrics(f);
    m_shown = metrics.horizontalAdvance(text()) <= width ? text() : metrics.elidedText(text(), Qt::ElideRight, width);
    const QString whole = m_full.isEmpty() ? text() : m_full;
    setToolTip(m_shown == text() && f.pixelSize() == full && whole == text() ? QString() : whole);
}

void FitLabel::paintEvent(QPaintEvent *)
{
    if (m_fitFor != text())
        fit();
    QPainter painter(this);
    painter.setFont(m_shownFont);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, m_shown);
}
