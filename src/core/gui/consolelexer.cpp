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
    const int to = lastLine + 1 < lineCount
        ? int(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, lastLine + 1))
        : docLength;
    if (to <= from)
        return;

    QByteArray bytes(to - from + 1, '\0');
    ed->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, long(from), long(to), bytes.data());
    // Line ends and anything the scanner does not reach look like plain text.
    QByteArray styles(to - from, char(TSynDemoHl::aiIdent));
    const bool utf8 = ed->SendScintilla(QsciScintillaBase::SCI_GETCODEPAGE)
                      == QsciScintillaBase::SC_CP_UTF8;

    TSynDemoHl &hl = FHighlighter;
    // The block list only serves painting that starts below an opening line;
    // the line states do that here, and a list kept across edits would
    // colour lines by blocks that are no longer there.
    hl.ResetRange();
    int state = firstLine > 0
        ? int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, firstLine - 1))
        : 0;

    QString text;
    QVector<int> offsets;
    for (int line = firstLine; line <= lastLine; ++line) {
        const int lineStart =
            int(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line)) - from;
        const int lineEnd =
            int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line)) - from;
        DecodeLine(bytes.constData() + lineStart, lineEnd - lineStart, utf8, text, offsets);

        hl.SetInsidePercentBlock(state & lsInsidePercentBlock);
        hl.SetInsideHashBlock(state & lsInsideHashBlock);
        hl.SetPercentBlockClosed(false);
        hl.SetHashBlockClosed(false);
        hl.SetLine(text, line);
        StyleScannedLine(hl, text, offsets, styles, lineStart);

        state = (hl.InsidePercentBlock() ? lsInsidePercentBlock : 0)
              | (hl.InsideHashBlock() ? lsInsideHashBlock : 0);
        ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(line),
                          static_cast<long>(state));
    }

    startStyling(from);
    ed->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, uintptr_t(styles.size()),
                      styles.constData());
}
