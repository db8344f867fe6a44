#pragma once

#include "model/note_list_wrap.h"

#include <QWidget>

class NoteListModel;
class NoteTitleRoute;
class QLabel;
class QListView;
class QStackedWidget;
struct SearchInfo;

// The left column of the note pages: a title bar over the scrolling note cards. It works on
// the wrap's very list of notes and tells its host which note to show.
class NoteListWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 390;

    NoteListWidget(const NoteListWrap &wrap, QWidget *parent = nullptr);

    // The base kind: 100, 300 or 400, never the search mode.
    int initType() const { return m_initType; }
    const NoteListWrap &wrap() const { return m_wrap; }
    NoteListModel *model() const { return m_model; }
    QListView *view() const { return m_view; }
    QLabel *emptyLabel() const { return m_empty; }
    NoteTitleRoute *titleRoute() const { return m_titleRoute; }
    int selectedPosition() const;
    bool isShowingEmpty() const;

    // The title bars' command entry (codes in NoteAction).
    void actionCallback(const QVariant &data, int actionIndex);

    void insertNote(const NotePtr &note);
    void search(const SearchInfo &info);
    void searchCategory(const SearchInfo &info);
    void cancelSearch();
    void restoreAll();
    void restoreCategory();
    void cleanAll();

    // What a tap on the card at `position` does.
    void openCard(int position);
    // What the card menu's choices do. Outside the trash a deleted note goes to the trash with a
    // way back ("撤销"); in the trash it is deleted for good after a confirmation.
    void deleteNote(const NotePtr &note);
    void restoreFromTrash(const NotePtr &note);
    // Removes a note that was added and never touched: no card and no row are left of it.
    void dropNote(const NotePtr &note);
    void changeCategory(const NotePtr &note, qint64 categoryId);

public slots:
    // A note object of the list changed (the editor wrote into it): repaint its card.
    void noteChanged(qint64 id);
    // The host shows note `id`: its card is highlighted (without asking the host to show it),
    // now and whenever the list is replaced while it is in it.
    void selectNote(qint64 id);
    // The host refilled the wrap's list: show it anew.
    void notesReset();

signals:
    // A note is to be shown: `notes` is the list and `position` the note in it; -1 when the
    // list has just become empty.
    void itemSelected(const NoteList &notes, int position);
    // A new note was added by "+" or Ctrl+N and is now shown (after itemSelected).
    void noteAdded(const NotePtr &note);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void showCardMenu(const NotePtr &note, const QPoint &globalPos);
    void replaceNotes(const NoteRefList &notes);
    // After the list was replaced: the highlight follows the open note if the list holds it,
    // otherwise the first card opens (an empty list opens nothing: position -1).
    void syncOpen();
    void moveToTrash(const NotePtr &note);
    // Takes the note's card away and opens its neighbour; the row it had, or -1.
    int removeCard(const NotePtr &note);
    void cleanFrom(std::shared_ptr<const QList<qint64>> ids, qsizetype next);
    void onPictureLoaded(const QString &path);
    void addFromShortcut();
    void searchFromShortcut();

    NoteListWrap m_wrap;
    int m_initType;
    NoteListModel *m_model = nullptr;
    NoteTitleRoute *m_titleRoute = nullptr;
    QStackedWidget *m_stack = nullptr;
    QListView *m_view = nullptr;
    qint64 m_openId = -1;
    QLabel *m_empty = nullptr;
};
