#pragma once

#include "gui/theme/theme_colors.h"

#include <QAbstractButton>
#include <functional>

// A pill-shaped button: surface fill, thin grey outline, an optional tinted icon and a label.
class CircleButton : public QAbstractButton {
    Q_OBJECT
public:
    // `iconPath` is an asset path ("assets/images/x.svg"); empty means no icon and no gap.
    CircleButton(const QString &text, const QString &iconPath, std::function<void()> onTap = {},
                 QWidget *parent = nullptr);

    QString iconPath() const { return m_iconPath; }
    bool hasIcon() const { return !m_iconPath.isEmpty(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kIconSize = 16;
    static constexpr int kIconGap = 10;
    static constexpr int kPadH = 17;
    static constexpr int kPadV = 7;

protected:
    struct Style {
        Theme::Role color; // outline, icon and label
        qreal outlineWidth;
    };
    CircleButton(const QString &text, const QString &iconPath, Style style, QWidget *parent);
    void paintEvent(QPaintEvent *event) override;

private:
    int contentWidth() const;

    QString m_iconPath;
    Style m_style;
    std::function<void()> m_onTap;
};
