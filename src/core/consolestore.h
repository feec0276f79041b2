// The part of the console's long lines that is not drawn. QScintilla lays a
// line out over its whole length each time its row is painted after a
// change, and one disp of a long vector writes millions of characters: the
// console draws the first ShownChars characters of a line of output and
// keeps the rest here, in order, for copying, finding, exporting and
// printing. Lines are counted as the console's editor counts them.
#pragma once

#include <QString>
#include <QStringView>

#include <vector>

class TConsoleStore
{
public:
    static constexpr int ShownChars = 50000;

    // How many characters of text a line that draws `drawn` already still
    // draws: ShownChars in all at most, and a character of two UTF-16 units
    // whole (which may draw one unit more).
    static qsizetype DrawnLength(qsizetype drawn, QStringView text);

    bool IsEmpty() const { return m_lines.empty(); }
    // The line is drawn to its length: it holds a part that is not drawn.
    bool HasHidden(long line) const;
    // What the line holds beyond its drawn part; empty when nothing.
    QString Hidden(long line) const;
    // What it holds before its drawn part: a line drawn from further on to
    // show what a find met there; empty when nothing.
    QString Head(long line) const;
    // The lines from `from` to `to` that hold a hidden part, in order.
    std::vector<long> LinesBetween(long from, long to) const;

    // Text that continues the line beyond its drawn part. Output only ever
    // grows the console at its end: no line after it holds a hidden part.
    void Append(long line, QStringView text);
    // The line draws a stretch from further on: what lies around it.
    void SetParts(long line, const QString &head, const QString &tail);
    // The lines from `line` on are written anew or gone.
    void RemoveFrom(long line);
    // The first `count` lines are gone; the others move up.
    void LinesRemovedAtStart(long count);
    void Clear() { m_lines.clear(); }

private:
    struct TLine {
        long line;
        QString text; // after the drawn part
        QString head; // before it
    };
    std::vector<TLine>::const_iterator find(long line) const;
    std::vector<TLine> m_lines; // by line, ascending
};
