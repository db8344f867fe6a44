/*
 * Lays out one row, a heading that takes the spare width and an add button at its end, and turns a
 * click on the button into a call of the list's callback.
 */
#include "widget/common/title/note_day_title.h"

#include "gui/shortcuts.h"
#include "widget/common/title/title_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

NoteDayTitle::NoteDayTitle(const NoteTitleInfo &titleInfo, ActionCallback actionCallback, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QLabel *heading = TitleParts::heading(titleInfo.title, this);
    QFont font = heading->font();
    font.setPixelSize(20); // a date is longer than a list's name
    heading->setFont(font);
    row->addWidget(heading, 1);
    m_add = TitleParts::iconButton(QStringLiteral("assets/images/ic_add.svg"), 30,
                                   Shortcuts::withKey(tr("新建日记"), Shortcuts::newNote()), this);
    row->addWidget(m_add);
    // The callback is copied into the lambda because the parameter is gone once the constructor
    // returns.
    connect(m_add, &QToolButton::clicked, this, [actionCallback] { actionCallback(QString(), NoteAction::AddOnDay); });
}
