/*
 * Keeps the rows of a note list in step with what its query picks from the database, and reports
 * the changes to the views. setQuery() leads through fetch() to replaceAll(), which resets the
 * rows; after that the store's signals insert, update, move or remove single rows at the place the
 * query's order gives. m_pictureState runs parallel to m_notes, so code that shifts one has to
 * shift the other the same way. Picture locations and the selection go by note id and survive such
 * shifts.
 */
#include "widget/common/note_list/note_list_model.h"

#include "app_proxy/app_path.h"
#include "dao/app_db.h"
#include "dao/note_changes.h"
#include "dao/note_dao.h"
#include "utils/app_error.h"
#include "utils/future_util.h"
#include "utils/log.h"
#include "widget/common/note_list/note_picture.h"

#include <algorithm>
#include <optional>

NoteListModel::NoteListModel(QObject *parent) : QAbstractListModel(parent)
{
    NoteChanges &changes = AppDB::instance().noteChanges();
    connect(&changes, &NoteChanges::inserted, this, &NoteListModel::onInserted);
    connect(&changes, &NoteChanges::changed, this, &NoteListModel::onChanged);
    connect(&changes, &NoteChanges::removed, this, &NoteListModel::onRemoved);
    // The store was read anew, so single changes no longer describe the difference: the same query
    // is asked again, without a first screen.
    connect(&changes, &NoteChanges::reloaded, this, [this] {
        if (m_hasQuery)
            fetch(0);
    });
}

int NoteListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_notes.size()); }

QVariant NoteListModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1, for which noteAt() gives a null note, so it ends here too.
    const NoteRef note = noteAt(index.row());
    if (!note || index.parent().isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return note->title.isEmpty() ? tr("(无标题)") : note->title;
    case NoteRole:
        return QVariant::fromValue(note);
    case SelectedRole:
        return note->id == m_selectedId;
    case PictureRole:
        return pictureAt(index.row());
    case HighlightRole:
        return m_highlight;
    default:
        return {};
    }
}

void NoteListModel::setQuery(const NoteQuery &query, int firstScreen)
{
    m_query = query;
    m_hasQuery = true;
    fetch(firstScreen);
}

void NoteListModel::fetch(int firstScreen)
{
    if (!AppDB::instance().isOpen())
        return;
    // Counting up here makes an answer still on its way outdated; clearing m_restDeferred keeps a
    // later fetchRest() from asking for the new query a second time.
    ++m_fetch;
    m_loading = true;
    m_restDeferred = false;
    if (firstScreen > 0 && m_query.kind() == NoteQuery::Kind::All && m_notes.isEmpty()) {
        // Until the store has been read, the newest notes come straight from the table's index.
        // A read of a few rows by the index, so it is waited for: the page is built and first
        // painted with its cards and its first note.
        QFuture<NoteRefList> first = AppDB::instance().noteDao().getNewest(firstScreen);
        // A failed first screen costs only time: the list is still empty then, so the code below
        // goes on to the whole read.
        try {
            replaceAll(first.result());
        } catch (...) {
            qCDebug(lcUi).noquote() << QStringLiteral("first screen failed = ") + errorText(std::current_exception());
        }
        // The whole list follows once the first screen is on screen: read beside the first
        // frame, a large diary would take the processor from it.
        if (!m_notes.isEmpty()) {
            // m_loading stays true here, since the rows shown are only part of the answer.
            m_restDeferred = true;
            return;
        }
    }
    fetchWhole();
}

void NoteListModel::fetchRest()
{
    // The flag is taken and cleared in one step, so of several calls after one first screen only
    // the first starts a read.
    if (std::exchange(m_restDeferred, false))
        fetchWhole();
}

void NoteListModel::fetchWhole()
{
    // The number is copied for the callback. If query A is fetched as 1 and query B as 2, A's late
    // answer finds 1 != 2 and is dropped, whichever comes first.
    const quint64 ticket = m_fetch;
    whenReady(this, m_query.fetch(AppDB::instance().noteDao()), [this, ticket](const NoteRefList &notes) {
        if (ticket != m_fetch)
            return;
        m_loading = false;
        qCDebug(lcUi).noquote() << QStringLiteral("note list from the store = %1 notes").arg(notes.size());
        replaceAll(notes);
    });
}

NoteRef NoteListModel::noteAt(int row) const { return row >= 0 && row < m_notes.size() ? m_notes.at(row) : NoteRef(); }

// m_hint may be stale after rows moved, so it counts only if the note there still has the id. With
// hint 5 and a card inserted above, row 5 no longer matches, the walk finds 6 and 6 becomes the
// hint.
int NoteListModel::rowOfId(qint64 id) const
{
    // The open note is asked for on each keystroke's change: no walk over the list for it.
    if (m_hint >= 0 && m_hint < m_notes.size() && m_notes.at(m_hint)->id == id)
        return m_hint;
    for (qsizetype i = 0; i < m_notes.size(); ++i)
        if (m_notes.at(i)->id == id)
            return m_hint = int(i);
    return -1;
}

int NoteListModel::selected() const { return m_selectedId < 0 ? -1 : rowOfId(m_selectedId); }

void NoteListModel::setSelected(int row)
{
    const NoteRef note = noteAt(row);
    setSelectedId(note ? note->id : -1);
}

void NoteListModel::setSelectedId(qint64 id)
{
    if (id == m_selectedId)
        return;
    // The old row has to be looked up before the id changes, or the card losing the highlight
    // would not be repainted. An id without a row is kept all the same, and its card is
    // highlighted once it comes.
    const int old = selected();
    m_selectedId = id;
    emitRowChanged(old, {SelectedRole});
    emitRowChanged(selected(), {SelectedRole});
}

void NoteListModel::setHighlight(const QString &words)
{
    if (m_highlight == words)
        return;
    // Naming the role makes this a repaint of the cards without a new layout.
    m_highlight = words;
    if (!m_notes.isEmpty())
        emit dataChanged(index(0), index(int(m_notes.size()) - 1), {HighlightRole});
}

QString NoteListModel::pictureAt(int row) const
{
    const NoteRef note = noteAt(row);
    if (!note || note->isRemove != 0)
        return {};
    // A reference into the cache, so the result below is remembered for the row. The location is
    // searched in the note's content only while the state is kUnknown.
    qint8 &state = m_pictureState[size_t(row)];
    if (state == kNoPicture)
        return {};
    if (state == kHasPicture)
        return m_pictures.value(note->id);
    if (m_assetsDir.isEmpty())
        m_assetsDir = AppPath::getAssetsDir();
    const QString location = NotePicture::location(note->content, m_assetsDir);
    state = location.isEmpty() ? kNoPicture : kHasPicture;
    if (!location.isEmpty())
        m_pictures.insert(note->id, location);
    return location;
}

void NoteListModel::replaceAll(const NoteRefList &notes)
{
    // Both picture caches are renewed inside the reset, so a view asking after endResetModel()
    // finds one state per row. The selected id is left alone; whoever hears loaded() decides about
    // it.
    beginResetModel();
    m_notes = notes.refs();
    m_pictures.clear();
    m_pictureState.assign(size_t(m_notes.size()), kUnknown);
    endResetModel();
    emit loaded();
}

void NoteListModel::forget(qint64 id)
{
    if (const int row = rowOfId(id); row >= 0)
        removeRow(row);
}

int NoteListModel::placeFor(const Note &note) const
{
    // A binary search, so the list has to be sorted by m_query.before(). It gives the first row
    // that does not come before `note`: if only rows 0 and 1 do, the place is 2. Among equals the
    // note goes first.
    const auto it = std::lower_bound(m_notes.cbegin(), m_notes.cend(), note,
                                     [this](const NoteRef &a, const Note &b) { return m_query.before(*a, b); });
    return int(it - m_notes.cbegin());
}

void NoteListModel::insertRow(int row, const NoteRef &note)
{
    beginInsertRows({}, row, row);
    m_notes.insert(row, note);
    // Done before endInsertRows(), because views may ask for the new row's picture as soon as that
    // runs.
    m_pictureState.insert(m_pictureState.begin() + row, kUnknown);
    endInsertRows();
}

void NoteListModel::removeRow(int row)
{
    // Read first: after removeAt() this row holds the next note, or none.
    const qint64 id = m_notes.at(row)->id;
    beginRemoveRows({}, row, row);
    m_notes.removeAt(row);
    m_pictureState.erase(m_pictureState.begin() + row);
    endRemoveRows();
    m_pictures.remove(id);
}

void NoteListModel::onInserted(const NoteRef &note)
{
    // A note already in the list is skipped, so one that a fetch has brought before its signal
    // arrives gets no second card.
    if (!m_hasQuery || !m_query.matches(*note) || rowOfId(note->id) >= 0)
        return;
    insertRow(placeFor(*note), note);
}

void NoteListModel::onChanged(const NoteRef &note)
{
    const int row = rowOfId(note->id);
    // Without a query the list is a fixed set of notes, each still kept up to date.
    if (!m_hasQuery && row < 0)
        return;
    // A note the query no longer matches may still keep its card, if the query keeps changed rows;
    // it is never added on that ground.
    const bool belongs = !m_hasQuery || m_query.matches(*note) || (row >= 0 && m_query.keepsChangedRows());
    if (row < 0) {
        if (belongs)
            insertRow(placeFor(*note), note);
        return;
    }
    if (!belongs) {
        // The row goes before the signal, so for the receiver `row` already names the card that
        // followed, or the end of the list.
        removeRow(row);
        emit noteLeft(note->id, row);
        return;
    }
    const NoteRef old = m_notes.at(row);
    // A picture just added shows on the card at once. Only a picture that comes or goes changes
    // the card's height; anything else is a repaint where the card is.
    const qint8 known = m_pictureState[size_t(row)];
    // Three cases: had a picture, had none, or never looked. In the last the old height is
    // unknown, and the card is laid out anew.
    const std::optional<bool> hadPicture =
        known == kUnknown ? std::nullopt : std::optional<bool>(known == kHasPicture);
    m_pictures.remove(note->id);
    m_pictureState[size_t(row)] = kUnknown;
    m_notes[row] = note;
    // A new date moves the card to its place in the order.
    const bool inOrder = !m_hasQuery || (row == 0 || !m_query.before(*note, *m_notes.at(row - 1))) &&
                         (row + 1 == m_notes.size() || !m_query.before(*m_notes.at(row + 1), *note));
    if (!inOrder) {
        // The note is taken out for the search, since a misplaced row would break the binary
        // search, and put back so that the rows match what the views know when beginMoveRows() is
        // called.
        m_notes.removeAt(row);
        const int to = placeFor(*note);
        m_notes.insert(row, note);
        // beginMoveRows counts the destination before the move.
        if (beginMoveRows({}, row, row, {}, to > row ? to + 1 : to)) {
            m_notes.removeAt(row);
            m_notes.insert(to, note);
            m_pictureState.erase(m_pictureState.begin() + row);
            m_pictureState.insert(m_pictureState.begin() + to, kUnknown);
            endMoveRows();
        }
        emitRowChanged(to);
        return;
    }
    // pictureAt() reads the new content here, since the state was reset above. A card that had a
    // picture and lost it compares true with false, so the roles stay empty and the view lays it
    // out again.
    const bool sameHeight = hadPicture && *hadPicture == !pictureAt(row).isEmpty();
    emitRowChanged(row, sameHeight ? QList<int>{Qt::DisplayRole, NoteRole, PictureRole} : QList<int>{});
}

void NoteListModel::onRemoved(qint64 id)
{
    const int row = rowOfId(id);
    if (row < 0)
        return;
    removeRow(row);
    emit noteLeft(id, row);
}

void NoteListModel::emitRowChanged(int row, const QList<int> &roles)
{
    // Rows outside the list, such as the -1 of rowOfId(), are ignored, so callers need not check.
    if (row >= 0 && row < m_notes.size())
        emit dataChanged(index(row), index(row), roles);
}
