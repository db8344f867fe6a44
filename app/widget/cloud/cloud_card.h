#pragma once

#include "model/cloud_info.h"

#include <QWidget>

class QPushButton;
class QVBoxLayout;

// The frame both cloud cards share: a box in the surface colour with corners of radius 10, raised slightly,
// 23 inside at the sides, headed by the card's icon (35 × 35), bold title (16) and grey subtitle (14).
class CloudCard : public QWidget {
    Q_OBJECT
public:
    CloudCard(const CloudInfo &info, QWidget *parent = nullptr);
    const CloudInfo &cloudInfo() const { return m_info; }

    // A full-width card button: filled purple with white text, or light with purple text.
    static QPushButton *button(const QString &text, bool filled, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    QVBoxLayout *body() const { return m_body; }

private:
    CloudInfo m_info;
    QVBoxLayout *m_body;
};
