#include "core/gui/consolelexer.h"

#include "core/decodeline.h"

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QVector>

#include <algorithm>

TConsoleLexer::TConsoleLexer(QObject *parent)
    : TAttributeLexer(parent)
{
}

const char *TConsoleLexer::language() const
{
    return "Console";
}

namespace {
// The byte where the part of a line beyond ShownChars characters begins,
// or -1 when the line is no longer; fetches and decodes the line only as
// far as the scanner reads it.
int fetchShownPart(QsciScintilla *ed, int lineStart, int lineEnd, bool utf8, QByteArray &bytes, QString &text,
                   QVector<int> &offsets)
{
    const int n = lineEnd - lineStart;
    const int fetched = std::min(n, int(TConsoleLexer::ScannedToByte));
    bytes.resize(fetched + 1);
    ed->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, long(lineStart), long(lineStart + fetched), bytes.data());
    DecodeLine(bytes.constData(), fetched, utf8, text, offsets);
    if (text.size() <= TConsoleLexer::ShownChars)
        return fetched < n ? fetched : -1;
    text.truncate(TConsoleLexer::ShownChars);
    offsets.resize(TConsoleLexer::ShownChars + 1);
    return offsets.last();
}
}

void TConsoleLexer::styleText(int start, int end)
{
    QsciScintilla *ed = editor();
    if (!ed)
        return;
    const int docLength = int(ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    end = std::min(end, docLength);
    if (start < 0 || start >= end)
        return;
    int firstLine = int(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
    const int lastLine = int(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, end - 1));
    const int lineCount = int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
    int from = int(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, firstLine));
    // Styling stops on a line end when text was added after a styled last
    // line, or the whole last line was deleted (the console replacing it):
    // the line before is unchanged and styled, and scanning it again would
    // cost its whole length, however long, at every such change.
    const int styledEnd = int(ed->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED));
    if (firstLine < lastLine && styledEnd > from
        && styledEnd == int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, firstLine))) {
        from = styledEnd;
        ++firstLine;
    }
    const bool utf8 = ed->SendScintilla(QsciScintillaBase::SCI_GETCODEPAGE)
                      == QsciScintillaBase::SC_CP_UTF8;
    QByteArray bytes;
    QString text;
    QVector<int> offsets;
    // Text still added to a line beyond its scanned part styles only what
    // it adds. The first line, fetched to tell, is scanned from what was
    // fetched.
    bool tailOnly = false;
    bool firstFetched = false;
    int firstHidden = -1;
    if (start > from) {
        firstHidden = fetchShownPart(ed, from, int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                                                         firstLine)),
                                     utf8, bytes, text, offsets);
        firstFetched = true;
        if (firstHidden >= 0 && start >= from + firstHidden) {
            from = start;
            tailOnly = true;
        }
    }
    const int to = lastLine + 1 < lineCount
        ? int(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, lastLine + 1))
        : docLength;
    if (to <= from)
        return;

    TSynDemoHl &hl = FHighlighter;
    // The block list only serves painting that starts below an opening line;
    // the line states do that here, and a list kept across edits would
    // colour lines by blocks that are no longer there.
    hl.ResetRange();
    int state = firstLine > 0
        ? int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, firstLine - 1))
        : 0;

    // The styles go out in runs from 'from' on: the scanned text byte by
    // byte, the part beyond it as one run.
    startStyling(from);
    QByteArray styles;
    int styled = from;       // where the next run begins
    const auto flush = [&] { // the scanned bytes since styled
        ed->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, uintptr_t(styles.size()), styles.constData());
        styled += styles.size();
        styles.clear();
    };
    for (int line = firstLine; line <= lastLine; ++line) {
        const int lineStart = int(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
        const int lineEnd = int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line));
        const int next = line + 1 < lineCount
            ? int(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1))
            : docLength;
        int hidden = -1;
        if (tailOnly && line == firstLine) {
            hidden = from - lineStart;
            state = int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line));
        } else {
            hidden = firstFetched && line == firstLine ? firstHidden
                                                       : fetchShownPart(ed, lineStart, lineEnd, utf8, bytes, text, offsets);
            // Line ends and anything the scanner does not reach look like plain text.
            const int shownEnd = hidden >= 0 ? lineStart + hidden : lineEnd;
            const int at = lineStart - styled;
            styles.resize(shownEnd - styled, char(TSynDemoHl::aiIdent));
            hl.SetInsidePercentBlock(state & lsInsidePercentBlock);
            hl.SetInsideHashBlock(state & lsInsideHashBlock);
            hl.SetPercentBlockClosed(false);
            hl.SetHashBlockClosed(false);
            hl.SetLine(text, line);
            StyleScannedLine(hl, text, offsets, styles, at);
            state = (hl.InsidePercentBlock() ? lsInsidePercentBlock : 0)
                  | (hl.InsideHashBlock() ? lsInsideHashBlock : 0);
            ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(line),
                              static_cast<long>(state));
        }
        if (hidden >= 0) {
            flush();
            ed->SendScintilla(QsciScintillaBase::SCI_SETSTYLING, static_cast<unsigned long>(lineEnd - styled),
                              long(TSynDemoHl::aiIdent));
            styled = lineEnd;
        }
        styles.append(next - lineEnd, char(TSynDemoHl::aiIdent));
    }
    flush();
}

