// The history's lines: loaded ones as the file's bytes, added ones as strings.
#include "core/historylinelist.h"

#include "core/historyfile.h"

#include <algorithm>
#include <cstring>

THistoryLineList THistoryLineList::FromUtf8Text(const QByteArray &joined, qsizetype count, bool validUtf8)
{
    THistoryLineList list;
    // A count of zero or less gives an empty list, whatever bytes are passed in.
    if (count <= 0)
        return list;
    // QByteArray is implicitly shared, so assigning it here does not copy the file's bytes.
    list.m_text = joined;
    list.m_whole = true;
    list.m_utf8 = validUtf8;
    list.m_starts.reserve(count);
    const char *const begin = joined.constData();
    const char *const end = begin + joined.size();
    const char *p = begin;
    for (qsizetype i = 0; i < count; ++i) {
        // For "ab\ncd" with a count of 2, the starts are 0 and 3.
        list.m_starts.append(p - begin);
        const char *nl = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
        p = nl ? nl + 1 : end;
    }
    return list;
}

QByteArrayView THistoryLineList::loadedLine(qsizetype i) const
{
    // Removing lines only drops entries from m_starts, so m_text can still hold removed bytes.
    // Each kept line still ends at its own LF or at the end of the text.
    const char *b = m_text.constData() + m_starts.at(i);
    const char *end = m_text.constData() + m_text.size();
    const char *nl = static_cast<const char *>(memchr(b, '\n', size_t(end - b)));
    return QByteArrayView(b, (nl ? nl : end) - b);
}

QString THistoryLineList::at(qsizetype i) const
{
    // Loaded lines come first: an index below m_starts.size() reads bytes, and any higher index
    // reads m_added at the offset.
    if (i < m_starts.size())
        return m_utf8 ? QString::fromUtf8(loadedLine(i)) : DecodeHistoryText(loadedLine(i).toByteArray());
    return m_added.at(i - m_starts.size());
}

qsizetype THistoryLineList::indexStartingWith(const QString &prefix, qsizetype from, bool backwards) const
{
    // Valid UTF-8 begins with a string's bytes exactly when its text begins
    // with the string, so loaded lines are searched without decoding them;
    // a prefix holding a lone surrogate has no such bytes.
    const QByteArray prefixUtf8 = prefix.toUtf8();
    // Converting to UTF-8 and back catches a prefix that holds a lone surrogate. Such a prefix
    // then falls back to comparing strings.
    const bool bytesMatch = m_utf8 && QString::fromUtf8(prefixUtf8) == prefix;
    const qsizetype step = backwards ? -1 : 1;
    // A starting index outside 0..size()-1 returns -1 without any search.
    for (qsizetype i = from; i >= 0 && i < size(); i += step) {
        // Added lines, and loaded lines of a file that is not UTF-8, are compared as decoded
        // strings.
        const bool hit = i < m_starts.size() && bytesMatch ? loadedLine(i).startsWith(prefixUtf8)
                                                           : at(i).startsWith(prefix);
        if (hit)
            return i;
    }
    return -1;
}

void THistoryLineList::remove(qsizetype i, qsizetype n)
{
    // The count is clamped to the lines that exist: with size 5, remove(3, 10) removes 2 lines.
    n = std::min(n, size() - i);
    if (i < 0 || n <= 0)
        return;
    const qsizetype loaded = m_starts.size();
    if (i < loaded) {
        const qsizetype k = std::min(n, loaded - i);
        m_starts.remove(i, k);
        // The list is no longer whole, so joinedUtf8 stops returning m_text as it stands.
        m_whole = false;
        n -= k;
    }
    if (n > 0)
        m_added.remove(i - m_starts.size(), n);
    // With no loaded line left, the shared bytes are released.
    if (m_starts.isEmpty())
        m_text.clear();
}

void THistoryLineList::clear()
{
    m_text.clear();
    m_starts.clear();
    m_whole = false;
    m_utf8 = true;
    m_added.clear();
}

QStringList THistoryLineList::mid(qsizetype from) const
{
    QStringList out;
    out.reserve(std::max<qsizetype>(0, size() - from));
    for (qsizetype i = std::max<qsizetype>(0, from); i < size(); ++i)
        out << at(i);
    return out;
}

QByteArray THistoryLineList::joinedUtf8(qsizetype from, QByteArrayView separator, bool terminated) const
{
    // Just loaded: the file's text is the editor's text as it stands.
    if (from <= 0 && m_whole && m_utf8 && m_added.isEmpty() && !terminated && separator == "\n")
        return m_text;
    return joined(from, size(), separator, terminated, false);
}

QByteArray THistoryLineList::joinedBytes(qsizetype from, qsizetype to, QByteArrayView separator, bool terminated) const
{
    return joined(from, to, separator, terminated, true);
}

QByteArray THistoryLineList::joined(qsizetype from, qsizetype to, QByteArrayView separator, bool terminated,
                                    bool asRead) const
{
    from = std::max<qsizetype>(0, from);
    to = std::min(to, size());
    QByteArray out;
    for (qsizetype i = from; i < to; ++i) {
        if (i > from)
            out += separator;
        // Added lines are always encoded as UTF-8. Loaded lines are used raw when asRead or valid;
        // otherwise they are decoded (Latin-1 fallback) and re-encoded.
        if (i >= m_starts.size())
            out += m_added.at(i - m_starts.size()).toUtf8();
        else if (asRead || m_utf8)
            out += loadedLine(i);
        else
            out += at(i).toUtf8();
    }
    // The trailing separator is added only when at least one line was joined.
    if (terminated && from < to)
        out += separator;
    return out;
}

bool THistoryLineList::beginsWith(const THistoryLineList &other) const
{
    if (other.size() > size())
        return false;
    QByteArray mine, theirs;
    // Separate buffers for each side keep both views valid during a single comparison. Loaded
    // lines compare as stored, and added lines as UTF-8.
    auto bytes = [](const THistoryLineList &l, qsizetype i, QByteArray &added) -> QByteArrayView {
        if (i < l.m_starts.size())
            return l.loadedLine(i);
        added = l.m_added.at(i - l.m_starts.size()).toUtf8();
        return added;
    };
    for (qsizetype i = 0; i < other.size(); ++i)
        if (bytes(*this, i, mine) != bytes(other, i, theirs))
            return false;
    return true;
}
