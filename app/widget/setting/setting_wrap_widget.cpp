/*
 * Swaps two pages in one stacked layout: setPageValue() builds a page on first use and brings it
 * to the front, and the list's About button calls it with 0.
 */
#include "widget/setting/setting_wrap_widget.h"

#include "widget/about/about_widget.h"
#include "widget/setting/setting_widget.h"

#include <QStackedLayout>

SettingWrapWidget::SettingWrapWidget(int page, QWidget *parent) : QWidget(parent), m_page(page)
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    setPageValue(page);
}

QWidget *SettingWrapWidget::shownPage() const { return m_stack->currentWidget(); }

void SettingWrapWidget::setPageValue(int page)
{
    m_page = page;
    QWidget *next = nullptr;
    if (m_page == 0) {
        if (!m_about)
            m_stack->addWidget(m_about = new AboutWidget(this));
        next = m_about;
    } else {
        if (!m_list)
            m_stack->addWidget(m_list = new SettingWidget([this] { setPageValue(0); }, this));
        next = m_list;
    }
    m_stack->setCurrentWidget(next);
}

void SettingWrapWidget::showSettings()
{
    // Taken before setPageValue(), which may build the list; a new list has already read the
    // values in its constructor.
    const bool built = m_list != nullptr;
    setPageValue(1);
    if (built)
        m_list->refresh();
}
