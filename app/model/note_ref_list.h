#pragma once

#include "model/note.h"

#include <QList>
#include <iterator>
#include <memory>

// A read-only note as the resident store holds it; a change replaces the whole object, so a holder
// of the old one keeps a consistent note.
using NoteRef = std::shared_ptr<const Note>;

// A list of notes that refers to the store's objects instead of copying them. It reads like a
// list of notes (iteration, size, at) and converts to one where a copy is really wanted.
class NoteRefList {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Note;
        using difference_type = qsizetype;
        using pointer = const Note *;
        using reference = const Note &;

        const_iterator() = default;
        explicit const_iterator(QList<NoteRef>::const_iterator it) : m_it(it) {}
        reference operator*() const { return **m_it; }
        pointer operator->() const { return m_it->get(); }
        reference operator[](difference_type n) const { return *m_it[n]; }
        const_iterator &operator++() { ++m_it; return *this; }
        const_iterator operator++(int) { return const_iterator(m_it++); }
        const_iterator &operator--() { --m_it; return *this; }
        const_iterator operator--(int) { return const_iterator(m_it--); }
        const_iterator &operator+=(difference_type n) { m_it += n; return *this; }
        const_iterator &operator-=(difference_type n) { m_it -= n; return *this; }
        friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
        friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
        friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const const_iterator &a, const const_iterator &b) { return a.m_it - b.m_it; }
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.m_it == b.m_it; }
        friend auto operator<=>(const const_iterator &a, const const_iterator &b) { return (a.m_it - b.m_it) <=> 0; }

    private:
        QList<NoteRef>::const_iterator m_it;
    };

    NoteRefList() = default;
    explicit NoteRefList(QList<NoteRef> refs) : m_refs(std::move(refs)) {}

    qsizetype size() const { return m_refs.size(); }
    bool isEmpty() const { return m_refs.isEmpty(); }
    const Note &at(qsizetype i) const { return *m_refs.at(i); }
    const Note &operator[](qsizetype i) const { return *m_refs.at(i); }
    const Note &first() const { return *m_refs.first(); }
    const Note &last() const { return *m_refs.last(); }
    const_iterator begin() const { return const_iterator(m_refs.cbegin()); }
    const_iterator end() const { return const_iterator(m_refs.cend()); }
    const QList<NoteRef> &refs() const { return m_refs; }

    // A list of copies (the text itself stays shared: QString is copy-on-write).
    QList<Note> toList() const
    {
        QList<Note> out;
        out.reserve(m_refs.size());
        for (const NoteRef &r : m_refs)
            out.append(*r);
        return out;
    }
    operator QList<Note>() const { return toList(); }

private:
    QList<NoteRef> m_refs;
};
