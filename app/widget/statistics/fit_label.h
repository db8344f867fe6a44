#pragma once

#include <QLabel>

// A one-line label for numbers that must stay whole: it shrinks its type (down to a floor) to fit
// the width it gets, and only below that cuts with an ellipsis. Whenever the text is not shown
// whole at its own size, the tool tip holds it in full.
class FitLabel : public QLabel {
    Q_OBJECT
public:
    explicit FitLabel(QWidget *parent = nullptr, int minPixelSize = 10);

    // Sets the text and fits it at once (the tool tip follows before the next paint). `full`, when
    // given, is what the text stands for (a capped figure): the tool tip then always shows it.
    void setFitText(const QString &text, const QString &full = {});

    // What is drawn now (the text, or its cut form) and at which size.
    QString shownText() const { return m_shown; }
    int shownPixelSize() const { return m_shownFont.pixelSize(); }
    // The text is shown whole, at any size.
    bool isWhole() const { return m_shown == text(); }

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void fit();

    int m_minPixelSize;
    QString m_shown;
    QFont m_shownFont;
    QString m_fitFor; // the text the last fit was made for
    QString m_full;
};
