#pragma once

#include <QLayout>
#include <QList>

// Items side by side that wrap onto further lines when the width runs out, with their own gaps
// across (`hGap`) and down (`vGap`).
class FlowRow : public QLayout {
public:
    FlowRow(QWidget *parent, int hGap, int vGap);
    ~FlowRow() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

    // How many lines the items take at the current geometry.
    int lineCount() const { return m_lines; }

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_hGap;
    int m_vGap;
    mutable int m_lines = 0;
};
