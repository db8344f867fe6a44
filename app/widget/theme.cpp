#include "widget/theme.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

void Theme::apply()
{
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
