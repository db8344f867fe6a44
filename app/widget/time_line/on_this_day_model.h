#pragma once

#include "model/note_ref_list.h"

#include <QAbstractListModel>

// The notes of "那年今日": one row per note, newest first, each with its year and a line of text.
class OnThisDayModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        NoteRole = Qt::UserRole + 1, // NoteRef
        YearRole,                    // int, local time
    };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    // DisplayRole: the title, else the first line of the text.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void setNotes(const QList<NoteRef> &notes);
    const QList<NoteRef> &notes() const { return m_notes; }

private:
    QList<NoteRef> m_notes;
};
