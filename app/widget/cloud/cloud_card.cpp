/*
 * Builds and paints the common frame of the cloud cards. The constructor stacks icon, title and
 * description and then leaves an empty layout, body(), which the subclasses fill with their own
 * controls. Colours are looked up through Theme, either when painting or in callbacks given to
 * Theme::follow(), so no fixed colour is stored.
 */
#include "widget/cloud/cloud_card.h"

#include "gui/icon_tint.h"
#include "gui/shadow_util.h"
#include "gui/theme/theme_colors.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The cards' texts come from the card list (CloudInfo::cards()); they are looked up here when shown.
[[maybe_unused]] constexpr const char *kCardTexts[] = {
    QT_TRANSLATE_NOOP("CloudInfo", "本地备份"),
    QT_TRANSLATE_NOOP("CloudInfo", "压缩包备份/还原"),
    QT_TRANSLATE_NOOP("CloudInfo", "Webdav"),
    QT_TRANSLATE_NOOP("CloudInfo", "Webdav网盘协议支持"),
};

// The context must be the one used in kCardTexts, otherwise translate() finds nothing and returns
// the source text unchanged.
QString shown(const QString &text) { return QCoreApplication::translate("CloudInfo", text.toUtf8().constData()); }

// The card's grey line icon, drawn in the muted text colour of the look in force so that it
// stays visible on the dark card.
class CardIcon : public QWidget {
public:
    CardIcon(const QString &path, QWidget *parent) : QWidget(parent), m_path(path) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Rendered at paint time for the widget's size and device pixel ratio, so the colour and
        // the sharpness fit the moment of drawing.
        p.drawImage(rect(), IconTint::render(m_path, size(), Theme::color(Theme::Role::TextMuted), devicePixelRatioF()));
    }

private:
    QString m_path;
};
} // namespace

CloudCard::CloudCard(const CloudInfo &info, QWidget *parent) : QWidget(parent), m_info(info)
{
    // The background comes from paintEvent(), not from a style sheet.
    setAttribute(Qt::WA_StyledBackground, false);
    ShadowUtil::applyCommonShadow(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(23, 20, 23, 20);
    layout->setSpacing(0);

    auto *icon = new CardIcon(info.iconPath, this);
    icon->setObjectName(QStringLiteral("cardIcon"));
    icon->setFixedSize(35, 35);
    layout->addWidget(icon);
    layout->addSpacing(8);

    auto *title = new QLabel(shown(info.title), this);
    title->setObjectName(QStringLiteral("cardTitle"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);
    layout->addSpacing(4);

    auto *desc = new QLabel(shown(info.desc), this);
    desc->setObjectName(QStringLiteral("cardDesc"));
    QFont descFont = desc->font();
    descFont.setPixelSize(14);
    desc->setFont(descFont);
    // A longer translation goes on to a second line rather than being cut at the card's edge.
    desc->setWordWrap(true);
    layout->addWidget(desc);
    Theme::follow(desc, [desc] {
        // Starts from the label's present palette so that only the text colour changes and the
        // other roles stay as they are.
        QPalette pal = desc->palette();
        pal.setColor(QPalette::WindowText, Theme::color(Theme::Role::TextHint));
        desc->setPalette(pal);
    });
    layout->addSpacing(14);

    m_body = new QVBoxLayout;
    m_body->setSpacing(10);
    layout->addLayout(m_body);
    // The stretch takes up spare height, so a card made taller by its cell keeps its content
    // together at the top.
    layout->addStretch(1);
}

// The button belongs to `parent`; the caller still has to put it into a layout and connect it.
QPushButton *CloudCard::button(const QString &text, bool filled, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    const QString look = filled ? QStringLiteral("background-color: @primary; color: @onPrimary;")
                                : QStringLiteral("background-color: @primarySoft; color: @primaryText;");
    // %1 takes the colours of the chosen look, while the @ names stay in the string. Theme::css()
    // replaces them inside the callback, so the captured sheet can be resolved again for another
    // look.
    const QString sheet = QStringLiteral("QPushButton { %1 border: none; border-radius: 5px; padding: 7px 16px; }"
                                         "QPushButton:disabled { background-color: @divider; color: @textDisabled; }")
                              .arg(look);
    Theme::follow(b, [b, sheet] { b->setStyleSheet(Theme::css(sheet)); });
    // Expanding lets buttons that share a row divide its width, and a single one fill it.
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

void CloudCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // One pixel is left free on each side for the smoothed edge: a card of 200 × 100 is filled
    // from (1, 1) over 198 × 98.
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    p.fillPath(path, Theme::color(Theme::Role::Surface));
}
