/*
 * Builds the heading and the flat icon button for the title bars; both take their colours from the
 * theme through a follow callback.
 */
#include "widget/common/title/title_parts.h"

#include "gui/icon_tint.h"
#include "gui/theme/theme_colors.h"

#include <QIcon>
#include <QLabel>
#include <QToolButton>

namespace TitleParts {

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(24);
    label->setFont(font);
    // The colour is looked up inside the callback, not captured, so each run uses the theme in
    // force at that time.
    Theme::follow(label, [label] {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Theme::color(Theme::Role::Text));
        label->setPalette(pal);
    });
    // Ignored drops the text's own width from the layout's reckoning, so a long heading is cut off
    // instead of forcing the bar wider.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

QToolButton *iconButton(const QString &iconPath, int size, const QString &toolTip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    // The grey line icons, kept visible on a dark page.
    Theme::follow(button, [button, iconPath, size] {
        button->setIcon(IconTint::icon(iconPath, QSize(size, size), Theme::color(Theme::Role::IconMuted)));
    });
    button->setIconSize(QSize(size, size));
    button->setFixedSize(size, size);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(toolTip);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; background: transparent; }"));
    return button;
}

} // namespace TitleParts
