/*
 * Puts a heading and a clear button in one row. A click asks for confirmation first, and a yes
 * passes CleanAll to the list's callback with an empty argument list.
 */
#include "widget/common/title/note_trash_title.h"

#include "utils/future_util.h"
#include "widget/common/circle_button.h"
#include "widget/common/title/confirm_dialog_util.h"
#include "widget/common/title/title_parts.h"

#include <QHBoxLayout>
#include <QLabel>

NoteTrashTitle::NoteTrashTitle(ActionCallback actionCallback, QWidget *parent)
    : QWidget(parent), m_actionCallback(std::move(actionCallback))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(TitleParts::heading(tr("回收站"), this), 1);
    m_clean = new CircleButton(tr("清空"), QStringLiteral("assets/images/ic_trash_close.svg"),
                               [this] { confirmClean(); }, this);
    row->addWidget(m_clean);
}

void NoteTrashTitle::confirmClean()
{
    // The answer arrives later through whenReady, so nothing has been emptied when this returns; a
    // no ends here.
    whenReady(this, ConfirmDialogUtil::showConfirmDialog(this), [this](bool confirmed) {
        if (confirmed)
            m_actionCallback(QVariantList(), NoteAction::CleanAll);
    });
}
