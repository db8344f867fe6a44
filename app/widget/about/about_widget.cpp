/*
 * Builds the About page once, in the constructor: a scrolling column gets a title and three cards,
 * filled with the lists held by AppConfig. The build methods create and return widgets, and the
 * constructor or the members card puts them into a layout. Two of them also leave a pointer
 * behind, the description label and the developer grid, which the public accessors read, so those
 * accessors depend on the constructor having run them. Later theme changes reach the description
 * through the callback registered with Theme::follow, not through a rebuild.
 */
#include "widget/about/about_widget.h"

#include "config/app_config.h"
#include "gui/theme/theme_colors.h"
#include "widget/common/flow_layout.h"
#include "widget/about/page_parts.h"
#include "widget/common/circle_black_button.h"
#include "widget/common/logo_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kCardHeight = 327;

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // font() hands out a copy, so the new size and weight take effect only through setFont()
    // below.
    QFont f = label->font();
    f.setPixelSize(18);
    f.setBold(true);
    label->setFont(f);
    return label;
}

// A 40 by 40 picture scaled to fit, a 15-pixel gap and a name.
QWidget *person(const QString &avatar, const QString &name, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(15);
    auto *picture = new QLabel(w);
    // The box keeps its size whatever the picture's shape, so names line up below each other. An
    // 80 by 40 picture becomes 40 by 20 and is centred in it.
    picture->setFixedSize(40, 40);
    picture->setPixmap(QPixmap(QStringLiteral(":/") + avatar).scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setAlignment(Qt::AlignCenter);
    row->addWidget(picture);
    row->addWidget(new QLabel(name, w));
    return w;
}
} // namespace

AboutWidget::AboutWidget(QWidget *parent) : QWidget(parent)
{
    QVBoxLayout *column = page_parts::scrollingColumn(this);
    // The column is the layout of the scrolled content widget, so its parentWidget() is that
    // widget. The cards are created with the page as parent, but addWidget() moves them under this
    // content, which makes them scroll along.
    QWidget *content = column->parentWidget();
    column->addWidget(page_parts::title(tr("关于"), content));
    column->addSpacing(38);
    column->addWidget(buildDescCard());
    column->addSpacing(20);
    column->addWidget(buildMemberCard());
    column->addSpacing(20);
    column->addWidget(buildUserCard());
    column->addStretch();
}

// Reads the lines back from the property that buildDescCard() stores, because the label's own text
// is HTML. The property name must stay the same in both places, or the list comes back empty.
QStringList AboutWidget::descriptionLines() const { return m_description->property("plainLines").toStringList(); }

QWidget *AboutWidget::buildDescCard()
{
    QWidget *card = page_parts::card(this);
    card->setFixedHeight(kCardHeight);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(40, 16, 40, 12);
    row->setSpacing(40);
    row->addWidget(new LogoWidget(card), 0, Qt::AlignTop);

    // A copy, because the loop below writes the indentation into it and the configured text must
    // stay as it is. The last line counts as the signature, so a text of a single line gets the 75
    // spaces.
    QStringList lines = AppConfig::instance().aboutDescription;
    // Every line but the signature starts ten spaces in; the signature stands far to the right.
    for (int i = 0; i < lines.size(); ++i)
        lines[i] = QString(i + 1 < lines.size() ? 10 : 75, QLatin1Char(' ')) + lines[i];
    m_description = new QLabel(card);
    m_description->setObjectName(QStringLiteral("description"));
    // Rich text is needed for the line height and the theme colour. The configured lines are
    // therefore escaped before they are joined, so that a "<" or "&" in them is shown as typed.
    m_description->setTextFormat(Qt::RichText);
    QStringList html;
    for (const QString &line : lines)
        html << line.toHtmlEscaped();
    // Line height 2.5 times the font size; "pre" keeps the indentation.
    const QString body = html.join(QStringLiteral("<br>"));
    // The text is set only in here, since the colour is part of the HTML and has to be written
    // anew for another theme. The lambda holds its own copies of the label pointer and the body,
    // so it can run long after this function has returned. Only the opening tag goes through
    // Theme::css(), not the configured text.
    Theme::follow(m_description, [label = m_description, body] {
        label->setText(Theme::css(QStringLiteral("<div style=\"white-space:pre; font-size:12px; line-height:250%; color:@textBody;\">")) +
                       body + QStringLiteral("</div>"));
    });
    // Indented but not escaped: what the reader sees, without the markup.
    m_description->setProperty("plainLines", lines);
    m_description->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_description, 1, Qt::AlignTop);
    return card;
}

QWidget *AboutWidget::buildMemberCard()
{
    // No fixed height here, unlike the other two cards: this one grows with the number of
    // developers and roles.
    QWidget *card = page_parts::card(this);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(40, 30, 40, 30);
    row->setSpacing(88);
    // The stretches 3 and 2 share what the margins and the gap leave. A card 1168 wide has 1168 -
    // 80 - 88 = 1000 left, so 600 and 400 if the contents allow it.
    row->addWidget(buildMemberCardLeft(card), 3);
    row->addWidget(buildMemberCardRight(card), 2);
    return card;
}

QWidget *AboutWidget::buildMemberCardLeft(QWidget *parent)
{
    auto *left = new QWidget(parent);
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(heading(tr("核心团队"), left));
    column->addWidget(page_parts::greyLabel(tr("我们的团队，来自中国各地"), left));
    column->addSpacing(40);
    auto *badge = new CircleBlackButton(tr("开发"), QStringLiteral("assets/images/ic_developer.svg"), left);
    // 90 wide, or as wide as a longer label needs.
    badge->setFixedWidth(qMax(90, badge->sizeHint().width()));
    column->addWidget(badge);
    column->addSpacing(30);
    auto *grid = new QWidget(left);
    grid->setObjectName(QStringLiteral("developerGrid"));
    m_developers = new FlowLayout(grid, 30, 20);
    for (const AboutPerson &p : AppConfig::instance().developers)
        m_developers->addWidget(person(p.avatar, p.name, grid));
    column->addWidget(grid);
    column->addStretch();
    return left;
}

QWidget *AboutWidget::buildMemberCardRight(QWidget *parent)
{
    auto *right = new QWidget(parent);
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(30);
    // Together with the stretch after the loop this centres the roles vertically beside the taller
    // left part.
    column->addStretch();
    for (const AboutRole &role : AppConfig::instance().roles) {
        auto *item = new QWidget(right);
        auto *row = new QHBoxLayout(item);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(50);
        row->addWidget(new CircleBlackButton(role.label, role.icon, item));
        row->addWidget(person(role.avatar, role.name, item));
        // Takes the spare width, so the button and the person stay together at the left.
        row->addStretch();
        column->addWidget(item);
    }
    column->addStretch();
    return right;
}

QWidget *AboutWidget::buildUserCard()
{
    QWidget *card = page_parts::card(this);
    card->setFixedHeight(kCardHeight);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(40, 30, 40, 30);
    column->setSpacing(6);
    column->addWidget(heading(tr("精神股东"), card));
    column->addWidget(page_parts::greyLabel(tr("谢谢你们的一路陪伴，记录我们的美好时光"), card));
    column->addSpacing(40);
    // The names "ab" and "cd" end up as "@ab" and "@cd" with six spaces between them; no
    // supporters give an empty label.
    QStringList handles;
    for (const QString &s : AppConfig::instance().supporters)
        handles << QLatin1Char('@') + s;
    auto *line = new QLabel(handles.join(QStringLiteral("      ")), card);
    line->setObjectName(QStringLiteral("supporters"));
    // Without wrapping, a long list would force the label, and with it the card, to the width of
    // one line.
    line->setWordWrap(true);
    column->addWidget(line);
    column->addStretch();
    return card;
}
