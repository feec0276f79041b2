// Line-block edits, change of case, the function menu and the save name.
#include "editor/scripttext.h"

#include "core/textrules.h"

namespace {

// The first byte of every line of the block.
QVector<int> LineStarts(const QByteArray &block)
{
    // The first line always starts at byte 0, so even an empty block has one start and
    // LineBreakCount gives 0 for it.
    QVector<int> starts{0};
    for (int i = 0; i < block.size(); ++i) {
        const char c = block[i];
        // A break is an LF, or a CR not followed by LF, so "a\r\nb" gives starts {0, 3} and CR LF
        // counts once. A trailing break adds a start equal to the block's size, an empty last
        // line.
        if (c == '\n' || (c == '\r' && (i + 1 >= block.size() || block[i + 1] != '\n')))
            starts << i + 1;
    }
    return starts;
}

// The end of the line starting at start, before its line end.
int LineEnd(const QByteArray &block, int start)
{
    int i = start;
    // Either CR or LF ends the line, so a CR LF line ends before its CR.
    while (i < block.size() && block[i] != '\n' && block[i] != '\r')
        ++i;
    return i;
}

// Inserts the prefix at every line start, the empty one after a trailing break included. For
// "a\nb" that is two edits, at 0 and 2, with StartShift 1 and EndShift 1.
TBlockEdit PrefixBlock(const QByteArray &block, char prefix)
{
    TBlockEdit r;
    for (const int start : LineStarts(block))
        r.Edits.append({start, 0, QByteArray(1, prefix)});
    r.StartShift = 1;
    r.EndShift = LineBreakCount(block);
    return r;
}

} // namespace

int LineBreakCount(const QByteArray &block)
{
    // One fewer than the line starts: "a\nb\n" has starts {0, 2, 4}, so 2.
    return int(LineStarts(block).size()) - 1;
}

TBlockEdit CommentBlock(const QByteArray &block)
{
    return PrefixBlock(block, '%');
}

TBlockEdit IndentBlock(const QByteArray &block)
{
    return PrefixBlock(block, ' ');
}

TBlockEdit UnindentBlock(const QByteArray &block)
{
    TBlockEdit r;
    const QVector<int> starts = LineStarts(block);
    for (int i = 0; i < starts.size(); ++i) {
        const int start = starts[i];
        // The size check skips the empty start after a trailing break. Lines without a leading
        // space are left alone.
        if (start < block.size() && block[start] == ' ') {
            r.Edits.append({start, 1, QByteArray()});
            // Only removals after the first line move the end. For " a\n b" the edits are at 0 and
            // 3, StartShift stays 0 and EndShift becomes -1.
            if (i > 0)
                --r.EndShift;
        }
    }
    return r;
}

TBlockEdit UncommentBlock(const QByteArray &block)
{
    TBlockEdit r;
    r.RestoreSelection = false;
    for (const int start : LineStarts(block)) {
        const int end = LineEnd(block, start);
        // Scans only the line's leading run: blanks are passed over, and each "%" or "#" becomes a
        // blank until some other character stops the scan. The length never changes: "  %% x"
        // becomes "     x", while "% a % b" keeps its second "%".
        for (int i = start; i < end; ++i) {
            const char c = block[i];
            if (c == '%' || c == '#')
                r.Edits.append({i, 1, QByteArray(1, ' ')});
            else if (c != ' ')
                break;
        }
    }
    return r;
}

QByteArray ApplyEdits(const QByteArray &block, const QVector<TTextEdit> &edits)
{
    QByteArray out = block;
    // Applies the edits from last to first, so earlier positions in the ascending list still point
    // at the bytes they were computed for.
    for (int i = int(edits.size()) - 1; i >= 0; --i)
        out.replace(edits[i].Pos, edits[i].Removed, edits[i].Inserted);
    return out;
}

QByteArray ChangeAsciiCase(const QByteArray &text, bool toLower)
{
    QByteArray out = text;
    // Works byte by byte, so bytes of other encodings, 0x80 and above, are never touched.
    for (char &c : out) {
        if (toLower && c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        else if (!toLower && c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return out;
}

QVector<TFunctionMenuEntry> FunctionMenuEntries(const QStringList &lines)
{
    const QLatin1String keyword("function");
    QVector<TFunctionMenuEntry> out;
    for (int i = 0; i < lines.size(); ++i) {
        QString s = TrimBlanks(lines[i]);
        if (!s.startsWith(keyword))
            continue;
        s = TrimBlanks(s.mid(keyword.size()));
        if (s.isEmpty())
            continue;
        const int paren = int(s.indexOf(QLatin1Char('(')));
        s = s.left(paren < 0 ? s.size() : std::max(1, paren));
        const int eq = int(s.indexOf(QLatin1Char('=')));
        if (eq >= 0)
            s = TrimBlanks(s.mid(eq + 1));
        if (!s.isEmpty())
            out.append({i + 1, QStringLiteral("%1 : %2 ").arg(i + 1).arg(s)});
    }
    return out;
}

int FunctionMenuLine(const QString &caption)
{
    bool ok = false;
    // For "12 : foo " the text before the first ":" is "12 ", so this gives 12. A caption without
    // ":" is read whole.
    const int line = TrimBlanks(caption.section(QLatin1Char(':'), 0, 0)).toInt(&ok);
    return ok ? line : -1;
}

QString SaveNameFromFunctionLine(const QStringList &lines, const QString &defaultName)
{
    const QLatin1String keyword("function ");
    for (const QString &raw : lines) {
        const QString line = TrimBlanks(raw);
        if (line.startsWith(QLatin1Char('%')) || line.startsWith(QLatin1Char('#')))
            continue;
        // "function " may stand anywhere in the line, not only at its start. The first such line
        // decides: "function r = area(w, h)" gives "area.m".
        const int at = int(line.indexOf(keyword));
        if (at < 0)
            continue;
        QString name = line.mid(at + keyword.size());
        const int eq = int(name.indexOf(QLatin1Char('=')));
        if (eq >= 0)
            name = name.mid(eq + 1);
        const int paren = int(name.indexOf(QLatin1Char('(')));
        if (paren >= 0)
            name = name.left(paren);
        return TrimBlanks(name) + QStringLiteral(".m");
    }
    return defaultName;
}
