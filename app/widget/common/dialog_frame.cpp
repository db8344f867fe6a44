/*
 * Builds the skeleton of a dialog from widgets and layouts that the dialog owns, while the frame
 * holds plain pointers to them. The frame can go out of scope without harm to the dialog, but its
 * pointers dangle once the dialog is deleted, which for one made by create() follows its closing.
 */
#include "widget/common/dialog_frame.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DialogFrame::DialogFrame(QDialog *dialog, const QString &title) : m_dialog(dialog)
{
    dialog->setWindowTitle(title);
    auto *layout = new QVBoxLayout(dialog);
    auto *heading = new QLabel(title, dialog);
    QFont font = heading->font();
    font.setPixelSize(18);
    font.setBold(true);
    heading->setFont(font);
    layout->addWidget(heading);
    // A layout of its own, so content added later still comes before the buttons.
    m_content = new QVBoxLayout;
    layout->addLayout(m_content);
    m_buttons = new QHBoxLayout;
    // The stretch comes first and takes the spare width, pushing later buttons to the right.
    m_buttons->addStretch();
    layout->addLayout(m_buttons);
}

DialogFrame DialogFrame::create(QWidget *parent, const QString &title)
{
    auto *dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    return DialogFrame(dialog, title);
}

QVBoxLayout *DialogFrame::fieldArea() const
{
    auto *area = new QWidget(m_dialog);
    // The limit needs a widget, as a layout has no maximum height to set.
    area->setMaximumHeight(130);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_content->addWidget(area);
    return layout;
}

QPushButton *DialogFrame::addButton(const QString &text, bool isDefault) const
{
    auto *button = new QPushButton(text, m_dialog);
    button->setDefault(isDefault);
    m_buttons->addWidget(button);
    return button;
}
