#include "widget/common/note_list/note_list_model.h"

#include <algorithm>
#include <optional>

#include "app_proxy/app_path.h"
#include "widget/common/note_list/note_picture.h"

NoteListModel::NoteListModel(std::shared_ptr<NoteList> notes, QObject *parent)
    : QAbstractListModel(parent), m_notes(notes ? std::move(notes) : std::make_shared<NoteList>())
{
}

int NoteListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_notes->size());
}

QVariant NoteListModel::data(const QModelIndex &index, int role) const
{
    const NotePtr note = noteAt(index.row());
    if (!note || index.parent().isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return note->title.isEmpty() ? QStringLiteral("(无标题)") : note->title;
    case NoteRole:
        return QVariant::fromValue(note);
    case SelectedRole:
        return index.row() == m_selected;
    case PictureRole:
        return pictureAt(index.row());
    case HighlightRole:
        return m_highlight;
    default:
        return {};
    }
}

NotePtr NoteListModel::noteAt(int row) const
{
    return row >= 0 && row < m_notes->size() ? m_notes->at(row) : NotePtr();
}

int NoteListModel::rowOf(const NotePtr &note) const
{
    return int(m_notes->indexOf(note));
}

int NoteListModel::rowOfId(qint64 id) const
{
    // The open note is the selected card, and each keystroke asks for it: no walk over the list.
    if (m_selected >= 0 && m_selected < m_notes->size() && m_notes->at(m_selected)->id == id)
        return m_selected;
    for (qsizetype i = 0; i < m_notes->size(); ++i)
        if (m_notes->at(i)->id == id)
            return int(i);
    return -1;
}

void NoteListModel::setSelected(int row)
{
    const int old = m_selected;
    m_selected = row;
    if (old != row) {
        emitRowChanged(old, {SelectedRole});
        emitRowChanged(row, {SelectedRole});
    }
}

void NoteListModel::setHighlight(const QString &words)
{
    if (m_highlight == words)
        return;
    m_highlight = words;
    if (!m_notes->isEmpty())
        emit dataChanged(index(0), index(int(m_notes->size()) - 1), {HighlightRole});
}

QString NoteListModel::pictureAt(int row) const
{
    const NotePtr note = noteAt(row);
    if (!note || note->isRemove != 0)
        return {};
    const auto found = m_pictures.constFind(note->id);
    if (found != m_pictures.cend())
        return *found;
    if (m_assetsDir.isEmpty())
        m_assetsDir = AppPath::getAssetsDir();
    const QString location = NotePicture::location(note->content, m_assetsDir);
    m_pictures.insert(note->id, location);
    return location;
}

void NoteListModel::replaceAll(const NoteList &notes)
{
    beginResetModel();
    *m_notes = notes;
    m_pictures.clear();
    endResetModel();
}

void NoteListModel::reload()
{
    beginResetModel();
    m_pictures.clear();
    endResetModel();
}

void NoteListModel::insertFirst(const NotePtr &note) { insertAt(0, note); }

void NoteListModel::insertAt(int row, const NotePtr &note)
{
    row = std::clamp(row, 0, int(m_notes->size()));
    beginInsertRows({}, row, row);
    m_notes->insert(row, note);
    endInsertRows();
    // The highlight stays on its note.
    if (m_selected >= row && m_selected < m_notes->size() - 1)
        ++m_selected;
}

void NoteListModel::removeAt(int row)
{
    if (row < 0 || row >= m_notes->size())
        return;
    beginRemoveRows({}, row, row);
    m_notes->removeAt(row);
    endRemoveRows();
}

void NoteListModel::noteChanged(qint64 id)
{
    const int row = rowOfId(id);
    // A picture just added shows on the card at once. Only a picture that comes or goes changes
    // the card's height; anything else is a repaint where the card is.
    const auto known = m_pictures.constFind(id);
    const std::optional<bool> hadPicture =
        known != m_pictures.cend() ? std::optional<bool>(!known->isEmpty()) : std::nullopt;
    m_pictures.remove(id);
    if (row < 0 || row >= m_notes->size())
        return;
    const bool sameHeight = hadPicture && *hadPicture == !pictureAt(row).isEmpty();
    emitRowChanged(row, sameHeight ? QList<int>{Qt::DisplayRole, NoteRole, PictureRole} : QList<int>{});
}

void NoteListModel::emitRowChanged(int row, const QList<int> &roles)
{
    if (row >= 0 && row < m_notes->size())
        emit dataChanged(index(row), index(row), roles);
}
