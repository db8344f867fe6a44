#pragma once

#include "model/note_list_wrap.h"

#include "dao/note_query.h"

#include <QSet>
#include <QWidget>

class NoteListModel;
class NoteTitleRoute;
class QLabel;
class QListView;
class QStackedWidget;
struct SearchInfo;

// The left column of the note pages: a title bar over the scrolling note cards, which follow the
// note store (NoteListModel). It tells its host which note to show: the first one when the list
// comes, the neighbour when the open note leaves the list.
class NoteListWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 390;
    // Cards read straight from the table while the store is first read.
    static constexpr int kFirstScreen = 40;
    // The latest the rest of the list is read after the first screen when no paint asked for it.
    static constexpr int kRestAtLatestMs = 500;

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

    // The wrap's list as a query of the store.
    static NoteQuery baseQuery(const NoteTitleInfo &info);
    // Reads the wrap's list again after the host changed what it names (another day).
    void reloadBase();
    // A widget between the title bar and the cards (the host keeps what it shows up to date).
    void setHeader(QWidget *header);

    // Stores `note` (NoteTemplate::newNote() makes one as every way of starting a note does) and opens it.
    void insertNote(const Note &note);
    // A new note at `time` (the day list's add, the calendar's double-click), as "+" adds one.
    void addNoteAt(qint64 time);
    void search(const SearchInfo &info);
    // Opens the search with `words` in its field and shows what it finds (a list of all notes or
    // of a category; the trash searches nothing).
    void searchFor(const QString &words);
    void searchCategory(const SearchInfo &info);
    void cancelSearch();
    void restoreAll();
    void restoreCategory();
    void cleanAll();

    // The list's first note opens (nothing while the list is still being read: it opens it then),
    // and the cards scroll back to the top.
    void openFirst();

    // What a tap on the card at `position` does.
    void openCard(int position);
    // What the card menu's choices do. Outside the trash a deleted note goes to the trash with a
    // way back ("撤销"); in the trash it is deleted for good after a confirmation.
    void deleteNote(qint64 id);
    void restoreFromTrash(qint64 id);
    // Removes a note that was added and never touched: no card and no row are left of it.
    void dropNote(qint64 id);
    void changeCategory(qint64 id, qint64 categoryId);

public slots:
    // The host's editor stored note `id` (the blank note's first change): it stays open while its card
    // is on its way from the store.
    void expectNote(qint64 id) { m_added.insert(id); }
    // The host shows note `id`: its card is highlighted (without asking the host to show it),
    // now and whenever the list is read again while it is in it.
    void selectNote(qint64 id);

signals:
    // A note is to be shown; null when the list has nothing to show.
    void itemSelected(const NoteRef &note);
    // A new note was added by "+" or Ctrl+N and is now shown (after itemSelected).
    void noteAdded(const Note &note);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void showCardMenu(qint64 id, const QPoint &globalPos);
    // After the list was read: the highlight follows the open note if the list holds it,
    // otherwise the first card opens (an empty list opens nothing).
    void syncOpen();
    // The open note (or one this list's menu sent away) left the list: the card that took its place
    // opens (the new last one at the end).
    void onNoteLeft(qint64 id, int row);
    void searchIn(const SearchInfo &info, std::optional<qint64> categoryId);
    void moveToTrash(qint64 id);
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
    QSet<qint64> m_added;   // added here, not yet seen in the store's answer
    QSet<qint64> m_leaving; // sent away from this list by its menu: its neighbour opens
    QLabel *m_empty = nullptr;
};
