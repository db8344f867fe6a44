/*
 * Builds the page of note cards with its title, and keeps the highlighted card and the note open
 * in the editor in agreement. Title actions and shortcuts arrive in actionCallback(), card presses
 * in openCard() or the menu; writes go to the database, and the cards follow when the model
 * reports the change. m_openId is the open note, m_added holds new notes whose card may not have
 * come yet, and m_leaving holds notes this page itself sent away. syncOpen() settles what is open
 * after a new answer, onNoteLeft() after a card has gone.
 */
#include "widget/common/note_list/note_list_widget.h"

#include "dao/app_db.h"
#include "dao/category_dao.h"
#include "dao/note_calendar.h"
#include "dao/note_dao.h"
#include "dao/note_template.h"
#include "gui/app_image.h"
#include "gui/theme/theme_colors.h"
#include "gui/picture_cache.h"
#include "gui/snake_util.h"
#include "platform/clock.h"
#include "utils/app_error.h"
#include "utils/future_util.h"
#include "utils/log.h"
#include "widget/common/note_list/note_card_delegate.h"
#include "widget/common/note_list/note_list_model.h"
#include "widget/common/note_list/note_list_view.h"
#include "widget/common/note_list/note_menu_util.h"
#include "widget/common/title/confirm_dialog_util.h"
#include "widget/common/title/note_search_title.h"
#include "widget/common/title/note_title_route.h"
#include "widget/common/title/search_info.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
NoteDao &noteDao() { return AppDB::instance().noteDao(); }

// A title info in search mode belongs to a list that began as all notes or as one category.
int baseType(const NoteTitleInfo &info)
{
    // A search overwrites listType but leaves categoryId, which tells the two apart: Search with
    // category 7 gives OneCategory, Search without one gives All.
    if (info.listType != NoteTitleInfo::Search)
        return info.listType;
    return info.categoryId ? NoteTitleInfo::OneCategory : NoteTitleInfo::All;
}
} // namespace

// m_initType is taken here because opening a search overwrites listType, and cancelling it has to
// put the old value back. The query is set near the end: a first screen makes the model emit
// loaded() before setQuery() returns, and that handler already uses the view, the empty label and
// the stack.
NoteListWidget::NoteListWidget(const NoteListWrap &wrap, QWidget *parent)
    : QWidget(parent), m_wrap(wrap), m_initType(baseType(*wrap.titleInfo))
{
    qCDebug(lcUi).noquote() << QStringLiteral("initType000= ") + QString::number(m_initType);
    setFixedWidth(kWidth);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(19, 30, 19, 0);
    column->setSpacing(18);
    m_titleRoute = new NoteTitleRoute([this](const QVariant &data, int code) { actionCallback(data, code); },
                                      m_wrap.titleInfo, this);
    column->addWidget(m_titleRoute);

    m_model = new NoteListModel(this);
    // syncOpen() goes first, so that the title and cards are refreshed with the open note already
    // settled.
    connect(m_model, &NoteListModel::loaded, this, [this] {
        syncOpen();
        rebuild();
    });
    connect(m_model, &NoteListModel::noteLeft, this, &NoteListWidget::onNoteLeft);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        // The first note of an empty list opens (the welcome note, a note written elsewhere),
        // unless the editor holds one on its way here.
        if (!m_model->isLoading() && m_model->rowOfId(m_openId) < 0 && !m_added.contains(m_openId))
            syncOpen();
        rebuild();
    });
    // Removing the last card has to bring up the empty label, which rebuild() decides.
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &NoteListWidget::rebuild);
    PictureCache &pictures = AppImage::cache();
    auto *cards = new NoteListView(this);
    m_view = cards;
    m_view->setModel(m_model);
    m_view->setItemDelegate(new NoteCardDelegate(pictures, m_view));
    // The highlight comes from the model's SelectedRole, so the view's own selection is switched
    // off and cannot disagree with it.
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalScrollBar()->setSingleStep(24);
    // Long lists are measured in the background, a batch at a time.
    m_view->setLayoutMode(QListView::Batched);
    m_view->setBatchSize(200);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // Mouse presses go to the viewport, not to the view, so the filter has to sit there.
    m_view->viewport()->installEventFilter(this);
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex &index) { openCard(index.row()); });
    connect(&pictures, &PictureCache::loaded, this, [this](const QString &path) { onPictureLoaded(path); });

    m_empty = new QLabel(tr("没有找到日记"), this);
    m_empty->setAlignment(Qt::AlignCenter);
    Theme::follow(m_empty, [label = m_empty] {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Theme::color(Theme::Role::TextMuted));
        label->setPalette(pal);
    });

    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_empty);
    column->addWidget(m_stack, 1);

    auto *add = new QShortcut(QKeySequence::New, this);
    connect(add, &QShortcut::activated, this, &NoteListWidget::addFromShortcut);
    auto *find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, &NoteListWidget::searchFromShortcut);

    // The list has no rows yet, so the empty label is shown until the first notes come.
    rebuild();
    // The first screen applies only to the list of all notes; for other lists the model ignores
    // the number and reads the whole answer.
    m_model->setQuery(baseQuery(*m_wrap.titleInfo), kFirstScreen);
    // After a first screen, the rest is read once the cards are on screen, or a little later
    // when the list is not shown (a window started minimised).
    connect(cards, &NoteListView::cardsShown, m_model, &NoteListModel::fetchRest);
    // The signal and the timer may both fire: the second call finds nothing waiting and does
    // nothing.
    QTimer::singleShot(kRestAtLatestMs, m_model, &NoteListModel::fetchRest);
}

// Goes by baseType(), so a title info already in search mode still gives the list beneath the
// search. A missing category becomes the id -1 instead of widening the query to all notes.
NoteQuery NoteListWidget::baseQuery(const NoteTitleInfo &info)
{
    switch (baseType(info)) {
    case NoteTitleInfo::OneCategory:
        return NoteQuery::category(info.categoryId.value_or(-1));
    case NoteTitleInfo::Trash:
        return NoteQuery::trash();
    case NoteTitleInfo::Day:
        return NoteQuery::day(info.day);
    default:
        return NoteQuery::all();
    }
}

void NoteListWidget::reloadBase()
{
    // Another list: what the old one expected or had open is no longer this list's. Its first note
    // opens when it comes (and a note added to the old one and left untouched goes).
    m_added.clear();
    // With no open note and nothing expected, syncOpen() opens row 0 when the answer comes. Until
    // then the old cards stay in the model.
    m_openId = -1;
    m_model->setHighlight({});
    m_model->setQuery(baseQuery(*m_wrap.titleInfo));
    m_view->scrollToTop();
    rebuild();
}

void NoteListWidget::setHeader(QWidget *header)
{
    header->setParent(this);
    // Index 1 lies between the title at 0 and the stack, so the header stands above the cards.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, header);
}

int NoteListWidget::selectedPosition() const { return m_model->selected(); }

bool NoteListWidget::isShowingEmpty() const { return m_stack->currentWidget() == m_empty; }

// The row count alone chooses between the cards and the empty label, also while an answer is still
// on its way. The cast gives both branches one pointer type.
void NoteListWidget::rebuild()
{
    m_titleRoute->refresh();
    m_stack->setCurrentWidget(m_model->rowCount() == 0 ? static_cast<QWidget *>(m_empty) : m_view);
    m_view->viewport()->update();
}

void NoteListWidget::actionCallback(const QVariant &data, int actionIndex)
{
    qCDebug(lcUi).noquote() << QStringLiteral("actionCallback data  = ") + actionDataText(data) + QStringLiteral("  actionIndex = ") +
            QString::number(actionIndex);
    switch (actionIndex) {
    case NoteAction::Add:
        insertNote(NoteTemplate::newNote());
        break;
    case NoteAction::AddInCategory:
        // The category is read at the moment of the action, from the title info shared with the
        // title.
        insertNote(NoteTemplate::newNote(m_wrap.titleInfo->categoryId.value_or(-1)));
        break;
    case NoteAction::AddOnDay:
        addNoteAt(NoteCalendar::newNoteTime(m_wrap.titleInfo->day, nowMs()));
        break;
    case NoteAction::OpenSearch:
        // The mode has to change before rebuild() refreshes the title, and the search title is
        // asked for only after that. It can be null, hence the check.
        m_wrap.titleInfo->listType = NoteTitleInfo::Search;
        rebuild();
        if (NoteSearchTitle *title = m_titleRoute->searchTitle())
            title->focusField();
        break;
    case NoteAction::Search: {
        const SearchInfo info = data.value<SearchInfo>();
        // listType already says Search at this point, so only m_initType can tell which list the
        // search began in.
        if (m_initType == NoteTitleInfo::All)
            search(info);
        else
            searchCategory(info);
        break;
    }
    case NoteAction::CancelSearch:
        cancelSearch();
        break;
    case NoteAction::CleanAll:
        cleanAll();
        break;
    default:
        break;
    }
}

// A position outside the list does nothing, which callers rely on when they pass the result of
// rowOfId(). The open id and the highlight are set before the signal, so a receiver that asks this
// page back gets the new note.
void NoteListWidget::openCard(int position)
{
    const NoteRef note = m_model->noteAt(position);
    if (!note)
        return;
    qCDebug(lcUi).noquote() << QStringLiteral("buildNoteItem note = %1").arg(note->id);
    m_openId = note->id;
    m_model->setSelectedId(note->id);
    emit itemSelected(note);
    rebuild();
}

void NoteListWidget::openFirst()
{
    m_view->scrollToTop();
    // No card is chosen from an unfinished list; loaded() runs syncOpen() when the answer is
    // there.
    if (m_model->isLoading())
        return;
    // Forgetting the open note is what makes syncOpen() go on to the first card; otherwise it
    // would keep the note already open.
    m_openId = -1;
    syncOpen();
}

void NoteListWidget::insertNote(const Note &note)
{
    // The card comes with the store's change; the editor opens the note at once. Later writes of
    // this note queue behind the insert on the database thread. If it fails the editor's first
    // write stores the note; until then the user is told.
    m_added.insert(note.id);
    whenReady(this, noteDao().insert(note), [](qint64) {}, [this](std::exception_ptr error) {
        SnakeUtil::show(this, tr("保存失败: %1").arg(userCause(error)));
    });
    m_openId = note.id;
    // There may be no row for this id yet; the model keeps it, and the card appears highlighted
    // when it comes.
    m_model->setSelectedId(note.id);
    emit itemSelected(std::make_shared<const Note>(note));
    rebuild();
    m_view->scrollToTop();
    emit noteAdded(note);
}

void NoteListWidget::addNoteAt(qint64 time)
{
    // The day's template, as every new note starts.
    insertNote(NoteTemplate::newNote(QDateTime::fromMSecsSinceEpoch(time, Qt::LocalTime)));
}

void NoteListWidget::dropNote(qint64 id)
{
    m_added.remove(id);
    // Because the row is gone already, the model finds none when the store reports the deletion
    // and emits no noteLeft(), so this does not open a neighbouring card.
    m_model->forget(id); // no card of it, even for a moment
    // Also from a page going away at exit: the delete is queued before the database closes.
    if (AppDB::instance().isOpen())
        noteDao().remove(id);
}

// Three outcomes: the open note stays if it has a card or is still expected, else the first card
// opens, else a null note tells the receivers that nothing is open.
void NoteListWidget::syncOpen()
{
    // Once the card has been seen the note is no longer expected, so if it is missing from a later
    // answer it counts as gone.
    if (m_openId >= 0 && m_model->rowOfId(m_openId) >= 0)
        m_added.remove(m_openId);
    if (m_openId >= 0 && (m_model->rowOfId(m_openId) >= 0 || m_added.contains(m_openId))) {
        m_model->setSelectedId(m_openId);
        return;
    }
    if (m_model->rowCount() > 0)
        return openCard(0);
    m_openId = -1;
    m_model->setSelectedId(-1);
    emit itemSelected(nullptr);
}

void NoteListWidget::onNoteLeft(qint64 id, int row)
{
    // The remove() comes first so that the entry is used up even when the note is also the open
    // one. A note that is neither sent away from here nor open leaves without any effect on the
    // editor.
    if (!m_leaving.remove(id) && id != m_openId)
        return;
    const int count = m_model->rowCount();
    // The row is already gone. Of five cards, losing row 2 opens the one that moved up to 2;
    // losing row 4 leaves a count of 4, so row 3 opens.
    if (count > 0)
        openCard(row < count ? row : count - 1);
    else
        syncOpen();
}

void NoteListWidget::search(const SearchInfo &info)
{
    searchIn(info, std::nullopt);
}

// Works only on lists of all notes or of one category. The words go through the title's own field
// and submit(), so they also stand in the field as if typed.
void NoteListWidget::searchFor(const QString &words)
{
    if (m_initType != NoteTitleInfo::All && m_initType != NoteTitleInfo::OneCategory)
        return;
    actionCallback(QVariant::fromValue(SearchInfo{}), NoteAction::OpenSearch);
    if (NoteSearchTitle *title = m_titleRoute->searchTitle()) {
        title->field()->setText(words);
        title->submit();
    }
}

void NoteListWidget::searchCategory(const SearchInfo &info)
{
    // Used for a search that did not begin in all notes. Without a category the id is -1, not an
    // empty optional, which search() passes for a search with no category.
    searchIn(info, m_wrap.titleInfo->categoryId.value_or(-1));
}

void NoteListWidget::searchIn(const SearchInfo &info, std::optional<qint64> categoryId)
{
    try {
        // Built before anything is changed: if it throws an AppError, the list and its marked
        // words stay as they were.
        NoteSearch search(info.keywords, info.year, info.month);
        m_model->setHighlight(info.keywords);
        m_model->setQuery(NoteQuery::found(std::move(search), categoryId));
    } catch (const AppError &e) {
        qCDebug(lcUi).noquote() << QStringLiteral("search refused = %1").arg(e.message());
    }
}

// Only the two kinds of list that a search can be opened on are restored; for others nothing
// happens.
void NoteListWidget::cancelSearch()
{
    qCDebug(lcUi).noquote() << QStringLiteral("initType = ") + QString::number(m_initType);
    if (m_initType == NoteTitleInfo::OneCategory)
        restoreCategory();
    else if (m_initType == NoteTitleInfo::All)
        restoreAll();
}

void NoteListWidget::restoreAll()
{
    m_model->setHighlight({});
    // Set back before rebuild(), which refreshes the title from this shared info. m_openId is
    // untouched, so a note opened from the results stays open if the restored list holds it.
    m_wrap.titleInfo->listType = m_initType;
    m_model->setQuery(NoteQuery::all());
    rebuild();
}

void NoteListWidget::restoreCategory()
{
    m_model->setHighlight({});
    m_wrap.titleInfo->listType = m_initType;
    // The category was kept in the title info during the search, so the query can be made from it
    // again.
    m_model->setQuery(NoteQuery::category(m_wrap.titleInfo->categoryId.value_or(-1)));
    rebuild();
}

void NoteListWidget::cleanAll()
{
    // The ids are copied first, since the model's rows may change while the deletes run one by
    // one. The shared pointer keeps the copy alive across the callbacks.
    auto ids = std::make_shared<QList<qint64>>();
    for (const NoteRef &note : m_model->notes())
        ids->append(note->id);
    cleanFrom(ids, 0);
}

// One note after the other, each awaited: a failing delete stops the rest.
void NoteListWidget::cleanFrom(std::shared_ptr<const QList<qint64>> ids, qsizetype next)
{
    // Also ends an empty list at once. With three ids the calls run with next = 0, 1 and 2, and
    // the call with 3 stops.
    if (next == ids->size())
        return;
    const qint64 id = ids->at(next);
    qCDebug(lcUi).noquote() << QStringLiteral("delete = ") + QString::number(id);
    whenReady(this, noteDao().noteRepository.remove(id), [this, ids, next](int) { cleanFrom(ids, next + 1); });
}

bool NoteListWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        // Left presses pass on to the view, which turns them into clicked(); others are swallowed
        // below, whether or not they open a menu.
        if (press->button() != Qt::LeftButton) {
            // Only the menu press does anything; no other button moves the highlight.
            if (NoteMenuUtil::isMenuPress(*press)) {
                // Beside the cards the index is invalid with row -1, noteAt() gives null and no
                // menu opens.
                const QModelIndex index = m_view->indexAt(press->position().toPoint());
                if (const NoteRef note = m_model->noteAt(index.row()))
                    showCardMenu(note->id, press->globalPosition().toPoint());
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Three waits in a row: the categories, the operation menu, then the category menu if asked for.
// The note is carried by id and not by row, because the list may change while a menu is open.
void NoteListWidget::showCardMenu(qint64 id, const QPoint &globalPos)
{
    // Categories are read on each press: they may have changed on the category page.
    whenReady(this, AppDB::instance().categoryDao().getByTimeDesc(),
              [this, id, globalPos](const QList<Category> &categories) {
                  const bool inTrash = m_wrap.titleInfo->listType == NoteTitleInfo::Trash;
                  whenReady(this, NoteMenuUtil::showNoteOperationMenu(this, globalPos, inTrash),
                            [this, id, globalPos, categories](int operation) {
                                if (operation == NoteMenuUtil::Restore) {
                                    restoreFromTrash(id);
                                } else if (operation == NoteMenuUtil::Delete) {
                                    deleteNote(id);
                                } else if (operation == NoteMenuUtil::ChangeCategory) {
                                    whenReady(this, NoteMenuUtil::showCategoryListMenu(this, globalPos, categories),
                                              [this, id](const std::optional<qint64> &categoryId) {
                                                  // No value means that no category was picked, and
                                                  // the note stays as it is.
                                                  if (categoryId)
                                                      changeCategory(id, *categoryId);
                                              });
                                }
                            });
              });
}

void NoteListWidget::deleteNote(qint64 id)
{
    // Outside the trash a delete is only a move into it and asks nothing; inside it the note is
    // removed for good, so it is confirmed first.
    if (m_wrap.titleInfo->listType != NoteTitleInfo::Trash)
        return moveToTrash(id);
    whenReady(this, ConfirmDialogUtil::showDeleteForeverDialog(this), [this, id](bool confirmed) {
        if (!confirmed)
            return;
        whenReady(
            this, noteDao().remove(id), [](int) {},
            [this](std::exception_ptr error) { SnakeUtil::show(this, tr("删除失败: %1").arg(userCause(error))); });
        m_leaving.insert(id);
    });
}

void NoteListWidget::moveToTrash(qint64 id)
{
    qCDebug(lcUi).noquote() << QStringLiteral("delete id = %1").arg(id);
    // Marked before the write is queued, so that onNoteLeft() recognises the note when its card
    // goes and opens the neighbour, even if another note was open.
    m_leaving.insert(id);
    whenReady(
        this, noteDao().setRemoved(id, 1),
        [this, id] {
            SnakeUtil::showWithAction(this, tr("已移到回收站"), tr("撤销"), [this, id] {
                whenReady(
                    this, noteDao().setRemoved(id, 0),
                    [this, id] { openCard(m_model->rowOfId(id)); },
                    [this](std::exception_ptr error) {
                        SnakeUtil::show(this, tr("撤销失败: %1").arg(userCause(error)));
                    });
            });
        },
        [this](std::exception_ptr error) { SnakeUtil::show(this, tr("删除失败: %1").arg(userCause(error))); });
}

void NoteListWidget::restoreFromTrash(qint64 id)
{
    // When the restored note's card leaves this list, this entry makes onNoteLeft() open the next
    // one.
    m_leaving.insert(id);
    whenReady(
        this, noteDao().setRemoved(id, 0), [this] { SnakeUtil::show(this, tr("已恢复")); },
        [this](std::exception_ptr error) { SnakeUtil::show(this, tr("恢复失败: %1").arg(userCause(error))); });
}

void NoteListWidget::changeCategory(qint64 id, qint64 categoryId)
{
    // Where the new category takes the note out of the list, the card beside it opens. Success
    // needs no message here; only a failure is told.
    m_leaving.insert(id);
    whenReady(this, noteDao().setCategory(id, categoryId), [] {},
              [this](std::exception_ptr error) { SnakeUtil::show(this, tr("保存失败: %1").arg(userCause(error))); });
}

// Marks a note as open without emitting itemSelected(). It needs no card yet: if the next answer
// holds it, syncOpen() keeps it open.
void NoteListWidget::selectNote(qint64 id)
{
    m_openId = id;
    m_model->setSelectedId(id);
}

void NoteListWidget::onPictureLoaded(const QString &path)
{
    // Only painted cards asked for pictures: repaint the visible ones that show this one.
    const QRect area = m_view->viewport()->rect();
    // The card at the top edge gives the first visible row, so the loop below does not start at
    // row 0 of a long list. With no card at that point the whole viewport is repainted instead.
    const QModelIndex first = m_view->indexAt(QPoint(area.center().x(), area.top()));
    if (!first.isValid()) {
        m_view->viewport()->update();
        return;
    }
    for (int row = first.row(); row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row);
        const QRect rect = m_view->visualRect(index);
        // Cards run from top to bottom, so the first one below the viewport ends the walk.
        if (rect.top() > area.bottom())
            break;
        // There is no break after a match, since several notes can show the same picture.
        if (m_model->pictureAt(row) == path)
            m_view->update(index);
    }
}

// Goes by the current listType, so during a search or in the trash the shortcut adds nothing. The
// empty string is only a filler: the three add actions do not read the data.
void NoteListWidget::addFromShortcut()
{
    const int type = m_wrap.titleInfo->listType;
    if (type == NoteTitleInfo::All)
        actionCallback(QString(), NoteAction::Add);
    else if (type == NoteTitleInfo::OneCategory)
        actionCallback(QString(), NoteAction::AddInCategory);
    else if (type == NoteTitleInfo::Day)
        actionCallback(QString(), NoteAction::AddOnDay);
}

void NoteListWidget::searchFromShortcut()
{
    const int type = m_wrap.titleInfo->listType;
    // While a search is open the type is Search, so pressing the shortcut again does not start
    // another.
    if (type == NoteTitleInfo::All || type == NoteTitleInfo::OneCategory)
        actionCallback(QVariant::fromValue(SearchInfo{}), NoteAction::OpenSearch);
}
