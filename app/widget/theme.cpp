#include "widget/theme.h"

#include "gui/theme/theme_colors.h"

#include <QApplication>
#include <QFont>
#include <utility>

void Theme::apply()
{
    // Once: start-up applies it before the first widget, and font lookups may already run on
    // other threads by the time the root applies it again.
    static bool applied = false;
    if (std::exchange(applied, true))
        return;
    const QStringList fallbacks = {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                                   QStringLiteral("Noto Color Emoji")};
    QFont::insertSubstitutions(QStringLiteral("MiSans"), fallbacks);
    QFont::insertSubstitutions(QStringLiteral("DouYu"), fallbacks);

    QFont font(QStringLiteral("MiSans"));
    font.setPixelSize(14);
    QApplication::setFont(font);

    Theme::applyPalette();
}
