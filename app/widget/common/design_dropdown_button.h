#pragma once

#include "utils/function_info.h"

#include <QFrame>
#include <QList>

#include <functional>

class QComboBox;

using DropdownItem = FunctionInfo<QString, int>;

// A white, shadowed box holding a flat drop-down list of labelled integer entries.
class DesignDropdownButton : public QFrame {
    Q_OBJECT
public:
    using Callback = std::function<void(const DropdownItem &)>;

    // 32 high (setFixedHeight() for another height). `selectedIndex` must lie within `items`;
    // the owner keeps its own copy in step through `onChanged` (or the changed() signal).
    DesignDropdownButton(QList<DropdownItem> items, int width, int selectedIndex, Callback onChanged = {},
                         QWidget *parent = nullptr);

    int selectedIndex() const { return m_selected; }
    // What the owner's rebuild does: show the entry at `index`.
    void setSelectedIndex(int index);
    const QList<DropdownItem> &items() const { return m_items; }

    // Choosing an entry, as a pick in the open list does; choosing the shown one still reports.
    void choose(const DropdownItem &item);

signals:
    void changed(const DropdownItem &item);

private:
    QList<DropdownItem> m_items;
    int m_selected;
    Callback m_onChanged;
    QComboBox *m_combo;
};
