#pragma once

#include "dao/word_counts.h"

#include <QWidget>

// The word cloud drawn: each word sized by its count (the most used largest), in centred lines;
// the most used words are placed first, so a word that finds no room is one of the least used. A
// word under the pointer shows its count; a click on it asks for a search of it.
class WordCloudView : public QWidget {
    Q_OBJECT
public:
    explicit WordCloudView(QWidget *parent = nullptr);

    void setWords(const QList<WordCount> &words);
    const QList<WordCount> &words() const { return m_words; }

    // A placed word: where it is drawn and in which size.
    struct Placed {
        QString word;
        int count = 0;
        QRect rect;
        int pixelSize = 0;
    };
    const QList<Placed> &placed() const { return m_placed; }
    // The placed word under `pos`, -1 for none.
    int wordAt(const QPoint &pos) const;

signals:
    void wordClicked(const QString &word);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void place();
    QFont wordFont(int pixelSize) const;

    QList<WordCount> m_words;
    QList<Placed> m_placed;
};
