/*
 * Finds a needle inside a scope of lines that TSearchLines supplies one line at a time, so a match
 * never spans a line end. FindInLines clamps the scope and the start place, and builds a TSearch
 * that holds the case and whole-word options. It then runs forward or backward once and, with
 * wrap, a second time from the scope's other end.
 */
#include "core/textsearch.h"

#include <algorithm>

namespace {
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

struct TSearch {
    const TSearchLines &lines;
    const QString &needle;
    Qt::CaseSensitivity cs;
    bool wholeWord;
    TTextPlace first, last;

    // A match is a whole word when the characters before and after it are not letters, digits or
    // '_', or do not exist. With "a" in "a_b", the '_' that follows rejects it.
    bool wholeWordAt(const QString &text, qsizetype i) const
    {
        return !wholeWord
               || ((i == 0 || !isWordChar(text.at(i - 1)))
                   && (i + needle.size() >= text.size() || !isWordChar(text.at(i + needle.size()))));
    }
    // The scope's part of the line: [low, high).
    void bounds(long l, const QString &text, qsizetype &low, qsizetype &high) const
    {
        low = l == first.line ? std::min(first.offset, text.size()) : 0;
        high = l == last.line ? std::min(last.offset, text.size()) : text.size();
    }
    TTextMatch forward(TTextPlace from) const
    {
        for (long l = std::max(from.line, first.line); l <= last.line; ++l) {
            const QString text = lines.Line(l);
            qsizetype low, high;
            bounds(l, text, low, high);
            if (l == from.line)
                low = std::max(low, from.offset);
            // Matches come in ascending order, so the first one that ends past high means every
            // later one does too, and the search of this line stops there.
            for (qsizetype i = text.indexOf(needle, low, cs); i >= 0 && i + needle.size() <= high;
                 i = text.indexOf(needle, i + 1, cs))
                if (wholeWordAt(text, i))
                    return {l, i, i + needle.size()};
        }
        return {};
    }
    TTextMatch backward(TTextPlace from) const
    {
        for (long l = std::min(from.line, last.line); l >= first.line; --l) {
            const QString text = lines.Line(l);
            qsizetype low, high;
            bounds(l, text, low, high);
            if (l == from.line)
                high = std::min(high, from.offset);
            // start is the last offset at which a match still ends by high. With "ab" in "xabab"
            // and from offset 3, start is 1 and the match found is [1, 3).
            const qsizetype start = high - needle.size();
            // The i > 0 guard is needed because Qt reads a from of -1 as the last character, which
            // would start the scan over.
            for (qsizetype i = start < 0 ? -1 : text.lastIndexOf(needle, start, cs); i >= low;
                 i = i > 0 ? text.lastIndexOf(needle, i - 1, cs) : -1)
                if (wholeWordAt(text, i))
                    return {l, i, i + needle.size()};
        }
        return {};
    }
};
}

TTextMatch FindInLines(const TSearchLines &lines, const QString &needle, int options, TTextPlace from,
                       TTextPlace first, TTextPlace last, bool wrap)
{
    if (needle.isEmpty() || lines.LineCount() <= 0)
        return {};
    last.line = std::min(last.line, lines.LineCount() - 1);
    const TSearch search{lines, needle, (options & ssoMatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive,
                         bool(options & ssoWholeWord), first, last};
    from = std::clamp(from, first, last);
    if (options & ssoBackwards) {
        const TTextMatch m = search.backward(from);
        return m.Found() || !wrap ? m : search.backward(last);
    }
    const TTextMatch m = search.forward(from);
    return m.Found() || !wrap ? m : search.forward(first);
}
