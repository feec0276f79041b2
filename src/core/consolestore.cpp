/*
 * Keeps, per line number, the text a console line holds before and after its drawn part, with
 * entries ascending by line and found by binary search. Append extends the newest line or starts a
 * new one after dropping any entries from that line on. SetParts sets or clears both parts of one
 * line. The removal calls keep the line numbers in step as lines go.
 */
#include "core/consolestore.h"

#include <algorithm>

qsizetype TConsoleStore::DrawnLength(qsizetype drawn, QStringView text)
{
    // Example: with 49990 drawn and 20 characters of text, room is 10. If text[9] is a high
    // surrogate and text[10] a low one, 11 are drawn so the pair stays whole.
    const qsizetype room = ShownChars - drawn;
    if (room <= 0)
        return 0;
    if (text.size() <= room)
        return text.size();
    // text.at(room) exists here because text is longer than room.
    return text.at(room - 1).isHighSurrogate() && text.at(room).isLowSurrogate() ? room + 1 : room;
}

std::vector<TConsoleStore::TLine>::const_iterator TConsoleStore::find(long line) const
{
    return std::lower_bound(m_lines.begin(), m_lines.end(), line,
                            [](const TLine &l, long value) { return l.line < value; });
}

bool TConsoleStore::HasHidden(long line) const
{
    const auto it = find(line);
    return it != m_lines.end() && it->line == line;
}

QString TConsoleStore::Hidden(long line) const
{
    const auto it = find(line);
    return it != m_lines.end() && it->line == line ? it->text : QString();
}

QString TConsoleStore::Head(long line) const
{
    const auto it = find(line);
    return it != m_lines.end() && it->line == line ? it->head : QString();
}

void TConsoleStore::SetParts(long line, const QString &head, const QString &tail)
{
    // Turns find's const iterator into a mutable one through its distance from the start.
    auto it = m_lines.begin() + (find(line) - m_lines.cbegin());
    if (it != m_lines.end() && it->line == line) {
        // With both parts empty the line holds nothing beyond its drawn part, so its entry goes.
        if (head.isEmpty() && tail.isEmpty()) {
            m_lines.erase(it);
            return;
        }
        it->head = head;
        it->text = tail;
        return;
    }
    // Inserting at the lower_bound position keeps the list ascending. TLine's member order puts
    // tail in text.
    if (!head.isEmpty() || !tail.isEmpty())
        m_lines.insert(it, {line, tail, head});
}

std::vector<long> TConsoleStore::LinesBetween(long from, long to) const
{
    std::vector<long> out;
    for (auto it = find(from); it != m_lines.end() && it->line <= to; ++it)
        out.push_back(it->line);
    return out;
}

void TConsoleStore::Append(long line, QStringView text)
{
    if (text.isEmpty())
        return;
    if (!m_lines.empty() && m_lines.back().line == line) {
        m_lines.back().text += text;
        return;
    }
    // Dropping entries from this line on before the push keeps the list ascending.
    RemoveFrom(line);
    m_lines.push_back({line, text.toString(), QString()});
}

void TConsoleStore::RemoveFrom(long line)
{
    m_lines.erase(find(line), m_lines.end());
}

void TConsoleStore::LinesRemovedAtStart(long count)
{
    if (count <= 0)
        return;
    m_lines.erase(m_lines.begin(), find(count));
    for (TLine &l : m_lines)
        l.line -= count;
}
