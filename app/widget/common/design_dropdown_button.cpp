#include "widget/common/design_dropdown_button.h"

#include "gui/shadow_util.h"
#include "gui/theme/theme_colors.h"
#include "utils/log.h"

#include <QComboBox>
#include <QHBoxLayout>

namespace {
// Flat list in the secondary grey with the app's arrow; the box around it draws the frame. The
// combo fills the whole box (its padding keeps the old insets), so the list that drops from it
// is as wide as the box.
const char *kComboStyle = R"(
QComboBox { border: none; background: transparent; color: @textMuted; padding: 0 10px; }
QComboBox::drop-down { border: none; width: 16px; subcontrol-origin: content; subcontrol-position: center right; }
QComboBox::down-arrow { image: url(:/assets/images/ic_arrow_down.svg); width: 16px; height: 16px; }
QComboBox QAbstractItemView { background: @surface; color: @textMuted; border: none; outline: none; }
QComboBox QAbstractItemView::item { min-height: 28px; padding: 0 10px; }
)";
} // namespace

DesignDropdownButton::DesignDropdownButton(QList<DropdownItem> items, int width, int selectedIndex,
                                           Callback onChanged, QWidget *parent)
    : QFrame(parent), m_items(std::move(items)), m_selected(selectedIndex), m_onChanged(std::move(onChanged)),
      m_combo(new QComboBox(this))
{
    setObjectName(QStringLiteral("designDropdownBox"));

    setFixedSize(width, 32);
    ShadowUtil::applyCommonShadow(this);

    QFont font(QStringLiteral("MiSans"));
    font.setPixelSize(14);
    m_combo->setFont(font);
    Theme::follow(this, [this] {
        setStyleSheet(Theme::css(QStringLiteral("#designDropdownBox { background: @surface; border-radius: 5px; }")));
        m_combo->setStyleSheet(Theme::css(QString::fromLatin1(kComboStyle)));
    });
    m_combo->setFocusPolicy(Qt::NoFocus);
    for (const DropdownItem &item : m_items)
        m_combo->addItem(item.key, item.value);
    m_combo->setCurrentIndex(m_selected);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_combo);

    // activated() fires for every pick, the already shown entry included.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_items.size())
            choose(m_items.at(index));
    });
}

void DesignDropdownButton::setSelectedIndex(int index)
{
    m_selected = index;
    m_combo->setCurrentIndex(index);
}

void DesignDropdownButton::choose(const DropdownItem &item)
{
    qCDebug(lcUi).noquote() << QStringLiteral("value = ") + item.toString();
    setSelectedIndex(int(m_items.indexOf(item)));
    if (m_onChanged)
        m_onChanged(item);
    emit changed(item);
}
