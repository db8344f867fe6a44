#pragma once

#include "model/note_list_wrap.h"

#include <QAbstractListModel>
#include <QHash>

// The cards of a note list over the host's very list of notes, which it changes in place.
// Also holds the highlighted position and each card's picture location.
class NoteListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        NoteRole = Qt::UserRole + 1, // NotePtr
        SelectedRole,                // bool
        PictureRole,                 // QString, empty when the card shows no picture
        HighlightRole,               // QString: the searched words, marked where a card shows them
    };

    explicit NoteListModel(std::shared_ptr<NoteList> notes, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const std::shared_ptr<NoteList> &notes() const { return m_notes; }
    NotePtr noteAt(int row) const;
    int rowOf(const NotePtr &note) const;
    int rowOfId(qint64 id) const;

    // A position at or past the end highlights nothing.
    int selected() const { return m_selected; }
    void setSelected(int row);

    // The words of the search that gave this list; empty outside a search result.
    const QString &highlight() const { return m_highlight; }
    void setHighlight(const QString &words);

    // Where the card's picture comes from: found once per note id and again after the note
    // changed, and only for notes outside the trash.
    QString pictureAt(int row) const;

    // Replaces the whole content of the list (reloads and searches).
    void replaceAll(const NoteList &notes);
    // The list was changed from outside: show it anew.
    void reload();
    void insertFirst(const NotePtr &note);
    void insertAt(int row, const NotePtr &note);
    void removeAt(int row);
    // A note object changed (the editor wrote into it): repaint its card. The roles of the change
    // are empty when the card's height may have changed (its picture came or went).
    void noteChanged(qint64 id);

private:
    // `roles` names what changed; empty means anything, the card's height included.
    void emitRowChanged(int row, const QList<int> &roles = {});

    std::shared_ptr<NoteList> m_notes;
    int m_selected = 0;
    QString m_highlight;
    mutable QHash<qint64, QString> m_pictures;
    mutable QString m_assetsDir;
};
