/*
 * Tells echoes of the editor's own writes from changes made elsewhere, by holding each write from
 * the saver's sent signal until the store reports it or done drops it. A change that matches none
 * is merged into the shared note, using the last known store state as the base, and saved again
 * where needed.
 */
#include "widget/common/editor/note_follower.h"

#include "dao/app_db.h"
#include "dao/note_changes.h"
#include "dao/note_merge.h"
#include "utils/log.h"
#include "widget/common/editor/note_saver.h"

// m_note must stay declared before m_base and m_lastSent: both copy from it, and the parameter is
// empty once moved.
NoteFollower::NoteFollower(NotePtr note, NoteSaver *saver, QObject *parent)
    : QObject(parent), m_note(std::move(note)), m_saver(saver), m_base(*m_note), m_lastSent(*m_note)
{
    connect(saver, &NoteSaver::sent, this, [this](quint64 sequence, const Note &sent) {
        if (sent.title != m_lastSent.title)
            m_titleTyped.start();
        if (sent.content != m_lastSent.content)
            m_contentTyped.start();
        m_lastSent = sent;
        m_sent.emplace_back(sequence, sent);
    });
    // A write's change is told before its end: what is still listed then changed nothing.
    connect(saver, &NoteSaver::done, this, [this](quint64 sequence) {
        while (!m_sent.empty() && m_sent.front().first <= sequence)
            m_sent.pop_front();
    });
    connect(&AppDB::instance().noteChanges(), &NoteChanges::changed, this, &NoteFollower::onChanged);
    connect(&AppDB::instance().noteChanges(), &NoteChanges::inserted, this, &NoteFollower::onChanged);
}

void NoteFollower::onChanged(const NoteRef &note)
{
    if (note->id != m_note->id)
        return;
    for (auto it = m_sent.begin(); it != m_sent.end(); ++it) {
        if (NoteMerge::sameFields(it->second, *note)) {
            // Older entries go too, since writes run in order: with 4, 5 and 6 listed, a match on
            // 5 leaves 6.
            m_sent.erase(m_sent.begin(), it + 1);
            m_base = *note;
            return;
        }
    }
    const auto typing = [](const QElapsedTimer &since) { return since.isValid() && since.elapsed() < typingMs; };
    const int typed = (typing(m_titleTyped) ? NoteMerge::Title : 0) | (typing(m_contentTyped) ? NoteMerge::Content : 0);
    const Note before = *m_note;
    const Note merged = NoteMerge::merge(before, m_base, *note, typed);
    // Set only after the merge, which still needs the former base.
    m_base = *note;
    qCDebug(lcEditor).noquote() << QStringLiteral("changed elsewhere = %1").arg(note->id);
    if (!NoteMerge::sameFields(merged, before)) {
        *m_note = merged;
        emit adopted(before);
    }
    // What the user kept is written over the other change; writes still on their way held the
    // note before it, and this one follows them.
    if (!NoteMerge::sameFields(merged, *note) || !m_sent.empty())
        m_saver->save();
}
