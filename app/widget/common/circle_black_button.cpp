/*
 * Uses the style constructor, so no click handler or pointing cursor is set up.
 */
#include "widget/common/circle_black_button.h"

CircleBlackButton::CircleBlackButton(const QString &text, const QString &iconPath, QWidget *parent)
    : CircleButton(text, iconPath, Style{Theme::Role::Text, 1.0}, parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}
