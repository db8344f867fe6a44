#pragma once

#include <QLayout>
#include <memory>

// Puts `to` where `from` was in `layout`. Qt hands the item that held `from` to the caller; it is
// deleted here (the widget itself is the caller's to dispose of).
inline void swapInLayout(QLayout *layout, QWidget *from, QWidget *to)
{
    std::unique_ptr<QLayoutItem> old(layout->replaceWidget(from, to));
}
