#pragma once

#include <QString>

class QLabel;
class QToolButton;
class QWidget;

// Small pieces the title bars share.
namespace TitleParts {
// A large black heading (24 px) that takes the free width.
QLabel *heading(const QString &text, QWidget *parent);
// A flat clickable icon of `size` by `size`; `iconPath` is an application picture
// ("assets/images/...").
QToolButton *iconButton(const QString &iconPath, int size, const QString &toolTip, QWidget *parent);
} // namespace TitleParts
