/*
 * Serves a list of notes, in the order given, as rows of a recognisable line of text, the note
 * itself and its local year. setNotes() swaps the whole list within a model reset, and data()
 * works out the text and year on each request, so nothing derived can go stale.
 */
#include "widget/time_line/on_this_day_model.h"

#include "widget/common/note_list/note_list_model.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {
// What a reader recognises the note by: its title, or the first line it wrote without the
// Markdown marks that open a line.
QString lineOf(const Note &note)
{
    if (!note.title.trimmed().isEmpty())
        return note.title.simplified();
    static const QRegularExpression marks(QStringLiteral("^\\s*([#>*+-]+|\\d+\\.|- \\[[ xX]\\])\\s*"));
    // The first line with text left after its opening marks wins: "## Plan" gives "Plan", while a
    // line of "---" ends up empty and is passed over.
    for (const QString &line : note.content.split(QLatin1Char('\n'))) {
        const QString text = QString(line).remove(marks).simplified();
        if (!text.isEmpty())
            return text;
    }
    return NoteListModel::tr("(无标题)");
}
} // namespace

int OnThisDayModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_notes.size()); }

QVariant OnThisDayModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_notes.size())
        return {};
    const NoteRef &note = m_notes.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return lineOf(*note);
    case NoteRole:
        return QVariant::fromValue(note);
    case YearRole:
        return QDateTime::fromMSecsSinceEpoch(note->time, Qt::LocalTime).date().year();
    default:
        return {};
    }
}

void OnThisDayModel::setNotes(const QList<NoteRef> &notes)
{
    // Views drop their indices and read the rows anew between these calls, so the list must not
    // change outside them.
    beginResetModel();
    m_notes = notes;
    endResetModel();
}
