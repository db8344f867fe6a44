#pragma once

#include <QHashFunctions>
#include <QKeySequence>
#include <QObject>
#include <span>

class HomePage;
class QWidget;

// The content pages of the home page and everything the navigation panels, the page switch and
// the keyboard need to know about each of them, in one table.
namespace HomePages {
Q_NAMESPACE

// Values are the page indexes the page switch has always used (7 is no page).
enum class Page { Timeline = 1, Category = 2, Cloud = 3, Trash = 4, Settings = 5, Feedback = 6, Statistics = 8, Calendar = 9 };
Q_ENUM_NS(Page)
inline size_t qHash(Page page, size_t seed = 0) noexcept { return ::qHash(int(page), seed); }

// Where a panel shows the page: among its items, or in the account area at its bottom.
enum class Place { Item, Account };

struct Entry {
    Page page;
    const char *label; // UTF-8, translated where shown (context "HomePages")
    const char *icon;  // resource path without the ":/"
    Place place;
    QKeySequence shortcut;
    // Builds the page the first time it is shown; the home page keeps it from then on.
    QWidget *(*make)(QWidget *parent);
    // The kept page is chosen again (`wasShown`: it already was the shown page). Where a new page
    // used to read its data afresh, this reads it again.
    void (*chosenAgain)(HomePage &home, QWidget *page, bool wasShown);
    // Another page takes its place: what closing the page used to end (an open note is let go).
    void (*left)(QWidget *page);
};

// In panel order. The keys are Ctrl+1 … Ctrl+7 in this order, but for the calendar (second, Ctrl+8).
std::span<const Entry> all();
// Null for a value that names no page.
const Entry *find(Page page);
// The entry's label in the reader's language.
QString label(const Entry &entry);
} // namespace HomePages
