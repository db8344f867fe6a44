#pragma once

#include <QColor>
#include <QPushButton>

#include <functional>

// A raised, full-width button that keeps its background colour in every state.
class DesignElevatedButton : public QPushButton {
    Q_OBJECT
public:
    DesignElevatedButton(const QColor &background, const QColor &textColor, const QString &text,
                         std::function<void()> onPressed = {}, QWidget *parent = nullptr);

private:
    std::function<void()> m_onPressed;
};
