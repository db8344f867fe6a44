#include "gui/shadow_util.h"

#include "gui/theme/theme_colors.h"

#include <QGraphicsDropShadowEffect>
#include <QWidget>

BoxShadow ShadowUtil::getCommonShadow()
{
    // A light grey glow would light up a dark page: there the shadow is the theme's.
    if (Theme::dark())
        return BoxShadow{Theme::color(Theme::Role::Shadow), 0.5, 1.0, QPointF(0, 0)};
    QColor grey(0xFF9E9E9E);
    grey.setAlphaF(0.3f);
    return BoxShadow{grey, 0.5, 1.0, QPointF(0, 0)};
}

QGraphicsDropShadowEffect *ShadowUtil::applyCommonShadow(QWidget *widget)
{
    const BoxShadow s = getCommonShadow();
    auto *effect = new QGraphicsDropShadowEffect(widget);
    Theme::follow(effect, [effect] { effect->setColor(getCommonShadow().color); });
    // Qt's effect has no spread: widen the blur by it on both sides instead.
    effect->setBlurRadius(s.blurRadius + 2 * s.spreadRadius);
    effect->setOffset(s.offset);
    widget->setGraphicsEffect(effect);
    return effect;
}
