#include "widget/category/category_notes_page.h"

#include "gui/icon_tint.h"
#include "gui/theme/theme_colors.h"
#include "widget/time_line/timeline_widget.h"

#include <QIcon>
#include <QShortcut>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

namespace {
// The down arrow of the shared icons, turned to point left, in the colour of the text beside it.
QIcon backIcon(const QColor &colour)
{
    const QPixmap down = QPixmap::fromImage(
        IconTint::render(QStringLiteral("assets/images/ic_arrow_down.svg"), QSizeF(16, 16), colour, 2.0));
    QPixmap left = down.transformed(QTransform().rotate(90));
    left.setDevicePixelRatio(2.0);
    return QIcon(left);
}
} // namespace

CategoryNotesPage::CategoryNotesPage(NoteListWrap wrap, std::function<void()> backToGrid, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_timeline = new TimelineWidget(std::move(wrap), backToGrid, this);
    layout->addWidget(m_timeline);

    // Floats in the top margin of the note list, its arrow above the title's first letter, so
    // the list and the editor keep the same places as on every other timeline page.
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("categoryBackButton"));
    m_back->setText(tr("返回"));
    m_back->setToolTip(tr("返回分类"));
    m_back->setIconSize(QSize(16, 16));
    m_back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    Theme::follow(m_back, [back = m_back] {
        back->setIcon(backIcon(Theme::color(Theme::Role::TextMuted)));
        back->setStyleSheet(Theme::css(QStringLiteral(
            "QToolButton { border: none; padding: 0px; background: transparent; color: @textMuted; font-size: 13px; }"
            "QToolButton:hover { color: @text; }")));
    });
    m_back->adjustSize();
    m_back->move(25, qMax(0, (30 - m_back->height()) / 2));
    m_back->raise();

    auto *shortcut = new QShortcut(QKeySequence::Back, this);
    const auto back = [backToGrid] {
        if (backToGrid)
            backToGrid();
    };
    connect(m_back, &QToolButton::clicked, this, back);
    connect(shortcut, &QShortcut::activated, this, back);
}
