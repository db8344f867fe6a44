#include "widget/setting/setting_wrap_widget.h"

#include "widget/about/about_widget.h"
#include "widget/common/layout_swap.h"
#include "widget/setting/setting_widget.h"

#include <QVBoxLayout>

SettingWrapWidget::SettingWrapWidget(int page, QWidget *parent) : QWidget(parent), m_page(page)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void SettingWrapWidget::setPageValue(int page)
{
    m_page = page;
    rebuild();
}

void SettingWrapWidget::rebuild()
{
    QWidget *next = m_page == 0 ? static_cast<QWidget *>(new AboutWidget(this))
                                : static_cast<QWidget *>(new SettingWidget([this] { setPageValue(0); }, this));
    if (m_shown) {
        swapInLayout(m_layout, m_shown, next);
        m_shown->deleteLater();
    } else {
        m_layout->addWidget(next);
    }
    m_shown = next;
}
