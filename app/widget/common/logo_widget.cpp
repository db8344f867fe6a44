/*
 * Builds a fixed-height row with the logo picture on the left and two lines of text beside it. All
 * the work is done in the constructor; later colour changes come through the theme callback of
 * each label.
 */
#include "widget/common/logo_widget.h"

#include "gui/theme/theme_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
// Makes a bold label owned by `parent`. The callback captures the colour's role and not the
// colour, so each run looks up the value in the current theme.
QLabel *textLabel(const QString &text, int pixelSize, Theme::Role color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f(QStringLiteral("MiSans"));
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Bold);
    label->setFont(f);
    Theme::follow(label, [label, color] {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Theme::color(color));
        label->setPalette(pal);
    });
    return label;
}
} // namespace

LogoWidget::LogoWidget(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(50);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("logoPicture"));
    logo->setFixedSize(40, 40);
    // The picture is stretched to the label's 40 by 40 whatever its own size, so a picture that
    // isn't square would be distorted.
    logo->setScaledContents(true);
    logo->setPixmap(QPixmap(QStringLiteral(":/assets/images/ic_logo.png")));

    auto *nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(0);
    nameRow->addWidget(textLabel(QStringLiteral("Tavelle"), 20, Theme::Role::LogoText, this));
    nameRow->addSpacing(10);
    nameRow->addStretch();

    auto *lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(5);
    // Together with the stretch at the end, this keeps the two lines centred vertically as one
    // block.
    lines->addStretch();
    lines->addLayout(nameRow);
    lines->addWidget(textLabel(tr("记录美好时光"), 12, Theme::Role::TextMuted, this));
    lines->addStretch();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(logo, 0, Qt::AlignVCenter);
    row->addLayout(lines);
    // Takes up the spare width, so the logo and the text stay together on the left.
    row->addStretch();
}
