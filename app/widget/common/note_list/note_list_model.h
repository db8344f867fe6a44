#pragma once

#include <vector>

#include "dao/note_query.h"
#include "model/note_ref_list.h"

#include <QAbstractListModel>
#include <QHash>

// The cards of a note list: a view on the resident note store. It reads its query's notes from
// the store and then follows the store's changes (AppDB::noteChanges), whoever made them, placing
// each note where its query orders it. Also holds the highlighted note and each card's picture.
class NoteListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        NoteRole = Qt::UserRole + 1, // NoteRef
        SelectedRole,                // bool
        PictureRole,                 // QString, empty when the card shows no picture
        HighlightRole,               // QString: the searched words, marked where a card shows them
    };

    // Follows the store from the start; shows nothing until setQuery().
    explicit NoteListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Reads the query's notes and shows them when they come. With `firstScreen` and the query all
    // notes, the newest `firstScreen` are read first, straight from the table, and shown before
    // this returns; when there are any, the rest is read on fetchRest().
    void setQuery(const NoteQuery &query, int firstScreen = 0);
    // Reads the whole answer after a first screen; nothing when none is waiting.
    void fetchRest();
    const NoteQuery &query() const { return m_query; }
    // The query's whole answer has not come yet.
    bool isLoading() const { return m_loading; }
    // The list as it is shown now.
    const QList<NoteRef> &notes() const { return m_notes; }
    NoteRef noteAt(int row) const;
    int rowOfId(qint64 id) const;

    // The highlighted card, by note; -1 when none is shown.
    int selected() const;
    qint64 selectedId() const { return m_selectedId; }
    // A row outside the list highlights nothing.
    void setSelected(int row);
    void setSelectedId(qint64 id);

    // The words of the search that gave this list; empty outside a search result.
    const QString &highlight() const { return m_highlight; }
    void setHighlight(const QString &words);

    // Where the card's picture comes from: found once per note and again after the note changed,
    // and only for notes outside the trash.
    QString pictureAt(int row) const;

    // Shows `notes` as the answer to the query (the store's own lists; tests and first screens).
    void replaceAll(const NoteRefList &notes);
    // Takes a note's card away at once, ahead of its deletion that is on its way to the store.
    void forget(qint64 id);

signals:
    // The query's answer is shown (after setQuery, and after the store was read again).
    void loaded();
    // A note left the list by a change (trash, another category, deleted); `row` was its place.
    void noteLeft(qint64 id, int row);

private:
    void onInserted(const NoteRef &note);
    void onChanged(const NoteRef &note);
    void onRemoved(qint64 id);
    void fetch(int firstScreen);
    void fetchWhole();
    // Where `note` goes in the list as its query orders it.
    int placeFor(const Note &note) const;
    void insertRow(int row, const NoteRef &note);
    void removeRow(int row);
    // `roles` names what changed; empty means anything, the card's height included.
    void emitRowChanged(int row, const QList<int> &roles = {});

    NoteQuery m_query = NoteQuery::all();
    bool m_hasQuery = false;
    bool m_loading = false;
    bool m_restDeferred = false; // a first screen is shown, the whole answer not asked for yet
    quint64 m_fetch = 0; // answers of an older fetch are dropped
    QList<NoteRef> m_notes;
    qint64 m_selectedId = -1;
    QString m_highlight;
    // Per row whether its note's picture was looked for and found; the places only of the notes
    // that have one (a byte a row, not a hash entry, for a diary of 100k notes).
    enum : qint8 { kUnknown, kNoPicture, kHasPicture };
    mutable std::vector<qint8> m_pictureState;
    mutable QHash<qint64, QString> m_pictures;
    mutable QString m_assetsDir;
    mutable int m_hint = -1; // the row last found by id
};
