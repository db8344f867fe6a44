/*
 * Styles a push button through a style sheet built once from the two given colours and runs the
 * stored callback, if there is one, on a click.
 */
#include "widget/common/design_elevated_button.h"

#include "gui/theme/theme_colors.h"

#include <QGraphicsDropShadowEffect>

namespace {
// Keeps the alpha, which QColor::name() drops by default.
QString css(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}
} // namespace

DesignElevatedButton::DesignElevatedButton(const QColor &background, const QColor &textColor, const QString &text,
                                           std::function<void()> onPressed, QWidget *parent)
    : QPushButton(text, parent), m_onPressed(std::move(onPressed))
{
    const QString bg = css(background);
    // Both %1 places take the background, so hovering, pressing or disabling the button leaves it
    // as it is.
    setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; border-radius: 5px;"
                                 " padding: 8px 16px; }"
                                 "QPushButton:hover, QPushButton:pressed, QPushButton:disabled"
                                 " { background-color: %1; }")
                      .arg(bg, css(textColor)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);

    // The raised look: a soft shadow just below the button.
    auto *shadow = new QGraphicsDropShadowEffect(this);
    Theme::follow(shadow, [shadow] { shadow->setColor(Theme::color(Theme::Role::Shadow)); });
    shadow->setBlurRadius(4);
    shadow->setOffset(0, 1);
    // A widget owns its one graphics effect: installing another later would delete this shadow.
    setGraphicsEffect(shadow);

    connect(this, &QPushButton::clicked, this, [this] {
        if (m_onPressed)
            m_onPressed();
    });
}
