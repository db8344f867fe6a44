#pragma once

#include <QLayout>
#include <QList>

// Items side by side that wrap onto further lines when the width runs out, with their own gaps
// across (`hGap`) and down (`vGap`). Hidden widgets take no place.
class FlowLayout : public QLayout {
public:
    FlowLayout(QWidget *parent, int hGap, int vGap);
    // The same gap across and down.
    FlowLayout(QWidget *parent, int gap) : FlowLayout(parent, gap, gap) {}
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    // The widest item.
    QSize minimumSize() const override;
    // All items on one line.
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

    // How many lines the items take at the current geometry.
    int lineCount() const { return m_lines; }

private:
    // Lays the items out in `rect` when `apply`; the height they take either way.
    int arrange(const QRect &rect, bool apply) const;
    bool takesPlace(const QLayoutItem *item) const;

    QList<QLayoutItem *> m_items;
    int m_hGap;
    int m_vGap;
    mutable int m_lines = 0;
};
