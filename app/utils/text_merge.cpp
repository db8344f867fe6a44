#include "utils/text_merge.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace {

// Beyond this many differing lines on a side the table would be too large: no merge (both kept).
constexpr qsizetype kMostLines = 4000;

// One change of a side against the base: base lines [from, to) become `lines`.
struct Hunk {
    qsizetype from = 0;
    qsizetype to = 0;
    QStringList lines;
};

// The changes that turn `base` into `side`, in base order, from a longest common subsequence of
// lines (the common head and tail cut first, so a small edit of a long text stays cheap).
std::optional<std::vector<Hunk>> hunks(const QStringList &base, const QStringList &side)
{
    qsizetype head = 0;
    while (head < base.size() && head < side.size() && base[head] == side[head])
        ++head;
    qsizetype tail = 0;
    while (tail < base.size() - head && tail < side.size() - head
           && base[base.size() - 1 - tail] == side[side.size() - 1 - tail])
        ++tail;
    const qsizetype n = base.size() - head - tail;
    const qsizetype m = side.size() - head - tail;
    std::vector<Hunk> out;
    if (n == 0 && m == 0)
        return out;
    if (n > kMostLines || m > kMostLines || n * m > kMostLines * kMostLines / 4)
        return std::nullopt;
    // lcs[i][j]: the longest common run of base[head+i..] and side[head+j..].
    std::vector<quint32> lcs(size_t((n + 1) * (m + 1)), 0);
    const auto at = [m](qsizetype i, qsizetype j) { return size_t(i * (m + 1) + j); };
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            lcs[at(i, j)] = base[head + i] == side[head + j] ? lcs[at(i + 1, j + 1)] + 1
                                                             : std::max(lcs[at(i + 1, j)], lcs[at(i, j + 1)]);
    qsizetype i = 0, j = 0;
    Hunk open{-1, -1, {}};
    const auto close = [&] {
        if (open.from >= 0)
            out.push_back(open);
        open = Hunk{-1, -1, {}};
    };
    while (i < n || j < m) {
        if (i < n && j < m && base[head + i] == side[head + j]) {
            close();
            ++i, ++j;
        } else if (j < m && (i == n || lcs[at(i, j + 1)] >= lcs[at(i + 1, j)])) {
            if (open.from < 0)
                open = Hunk{head + i, head + i, {}};
            open.lines.append(side[head + j]);
            ++j;
        } else {
            if (open.from < 0)
                open = Hunk{head + i, head + i, {}};
            open.to = head + i + 1;
            ++i;
        }
    }
    close();
    return out;
}

bool touches(const Hunk &a, const Hunk &b)
{
    if (a.from < b.to && b.from < a.to)
        return true; // overlapping base lines
    if (a.from == b.from)
        return true; // the same place (two insertions, or an insertion where the other one edits)
    // An insertion strictly inside the other's edited lines.
    if (a.from == a.to && b.from < a.from && a.from < b.to)
        return true;
    return b.from == b.to && a.from < b.from && b.from < a.to;
}

} // namespace

std::optional<QString> mergeLines(const QString &base, const QString &ours, const QString &theirs)
{
    if (ours == theirs || theirs == base)
        return ours;
    if (ours == base)
        return theirs;
    const QStringList b = base.split(QLatin1Char('\n'));
    const auto mine = hunks(b, ours.split(QLatin1Char('\n')));
    const auto other = hunks(b, theirs.split(QLatin1Char('\n')));
    if (!mine || !other)
        return std::nullopt;
    QStringList out;
    qsizetype at = 0; // next base line to copy
    size_t x = 0, y = 0;
    while (x < mine->size() || y < other->size()) {
        const Hunk *next = nullptr;
        if (x < mine->size() && y < other->size()) {
            const Hunk &a = (*mine)[x], &c = (*other)[y];
            if (touches(a, c)) {
                if (a.from == c.from && a.to == c.to && a.lines == c.lines) {
                    next = &a; // the same edit on both sides
                    ++y;
                    ++x;
                } else {
                    return std::nullopt;
                }
            } else if (a.from < c.from || (a.from == c.from && a.to <= c.to)) {
                next = &a;
                ++x;
            } else {
                next = &c;
                ++y;
            }
        } else if (x < mine->size()) {
            next = &(*mine)[x++];
        } else {
            next = &(*other)[y++];
        }
        for (; at < next->from; ++at)
            out.append(b[at]);
        out.append(next->lines);
        at = next->to;
    }
    for (; at < b.size(); ++at)
        out.append(b[at]);
    return out.join(QLatin1Char('\n'));
}
