/*
 * Builds the row shared by the list titles, with the spacing, add icon size and add code taken
 * from the given look. The two buttons hold no search or note logic: a click only passes a command
 * code to the callback, and the list behind it acts.
 */
#include "widget/common/title/note_list_title.h"

#include "gui/shortcuts.h"
#include "utils/log.h"
#include "widget/common/title/search_info.h"
#include "widget/common/title/title_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

NoteListTitle::NoteListTitle(const NoteTitleInfo &titleInfo, ActionCallback actionCallback, const Look &look,
                             QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (look.leading > 0)
        row->addSpacing(look.leading);
    row->addWidget(TitleParts::heading(titleInfo.title, this), 1);
    m_search = TitleParts::iconButton(QStringLiteral("assets/images/ic_search.svg"), 24,
                                      Shortcuts::withKey(tr("搜索"), Shortcuts::search()), this);
    row->addWidget(m_search);
    row->addSpacing(look.gap);
    m_add = TitleParts::iconButton(QStringLiteral("assets/images/ic_add.svg"), look.addIconSize,
                                   Shortcuts::withKey(tr("新建日记"), Shortcuts::newNote()), this);
    row->addWidget(m_add);

    connect(m_search, &QToolButton::clicked, this,
            [actionCallback] { actionCallback(QVariant::fromValue(SearchInfo{}), NoteAction::OpenSearch); });
    // Copies the add code out of look: the subclasses pass a braced temporary, so the reference is
    // dead by the time of a click.
    connect(m_add, &QToolButton::clicked, this, [actionCallback, code = look.addCode] {
        qCDebug(lcUi).noquote() << QStringLiteral("buildTitle normalAdd");
        actionCallback(QString(), code);
    });
}
