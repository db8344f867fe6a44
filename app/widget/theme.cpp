#include "widget/theme.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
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

    QPalette pal = QApplication::palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Highlight, kPrimary);
    QApplication::setPalette(pal);
}
