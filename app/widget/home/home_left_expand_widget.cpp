/*
 * Lays out the wide panel from top to bottom: a header with logo, name, version and slogan, then
 * the navigation items, then the account row. The items and account entries come from NavPanel,
 * which is told to use its row style; this class only decides where they go. A stretch between the
 * two groups keeps the account row at the bottom.
 */
#include "widget/home/home_left_expand_widget.h"

#include "gui/theme/theme_colors.h"
#include "platform/platform.h"
#include "widget/home/login_area.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QLabel *text(const QString &s, const QString &family, int px, QWidget *parent)
{
    auto *l = new QLabel(s, parent);
    QFont f(family);
    f.setPixelSize(px);
    f.setWeight(QFont::Normal);
    l->setFont(f);
    // The style sheet sets just the colour, so the font chosen above stays in force.
    Theme::follow(l, [l] { l->setStyleSheet(Theme::css(QStringLiteral("color: @text;"))); });
    return l;
}
} // namespace

HomeLeftExpandWidget::HomeLeftExpandWidget(QWidget *parent) : NavPanel(NavItem::Style::Row, parent)
{
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 30, 0, 24);
    column->setSpacing(4);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(26, 0, 12, 24);
    header->setSpacing(10);
    auto *logo = new QLabel(this);
    logo->setPixmap(QPixmap(QStringLiteral(":/assets/images/ic_logo.png")).scaled(28, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo->setFixedSize(28, 32);
    header->addWidget(logo, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    nameRow->addWidget(text(QStringLiteral("Tavelle"), QStringLiteral("DouYu"), 20, this));
    // Created empty and filled at the end of the constructor; versionText reads the label back, so
    // it reports what is shown.
    m_version = text(QString(), QStringLiteral("MiSans"), 11, this);
    nameRow->addWidget(m_version, 0, Qt::AlignBottom);
    nameRow->addStretch();
    lines->addLayout(nameRow);
    lines->addWidget(text(tr("记录美好时光"), QStringLiteral("MiSans"), 11, this));
    header->addLayout(lines, 1);
    column->addLayout(header);

    addItemsTo(column);
    column->addStretch();

    auto *account = new QHBoxLayout;
    account->setContentsMargins(24, 0, 24, 0);
    account->setSpacing(0);
    account->addWidget(new LoginArea(LoginArea::Style::Wide, this));
    // The stretch pushes the account entries to the right edge; the spacing after it keeps at
    // least 15 pixels between them and the login area.
    account->addStretch();
    account->addSpacing(15);
    addAccountEntriesTo(account, QSize(28, 28), 20);
    column->addLayout(account);

    m_version->setText(Platform::instance().appVersion());
}

QString HomeLeftExpandWidget::versionText() const { return m_version->text(); }
