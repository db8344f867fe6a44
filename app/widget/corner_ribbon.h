#pragma once

#include <QWidget>

// A green diagonal band with a short text, laid over the top-right corner; clicks pass through.
class CornerRibbon : public QWidget {
    Q_OBJECT
public:
    explicit CornerRibbon(QString text, QWidget *parent = nullptr);
    static constexpr int kSize = 80;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};
