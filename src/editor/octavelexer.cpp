// The Octave lexer of a script editor over the shared scanner.
#include "editor/octavelexer.h"

#include "core/decodeline.h"
#include "core/gui/qtcolor.h"
#include "core/octavehighlighter.h"

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QVector>

#include <algorithm>

// The scanner's fold-level constants must equal Scintilla's because FoldLevelOfLine's result goes
// straight into SCI_SETFOLDLEVEL; any mismatch stops the build here instead of producing wrong
// folds.
static_assert(kFoldLevelBase == QsciScintillaBase::SC_FOLDLEVELBASE, "Scintilla's fold base");
static_assert(kFoldLevelHeader == QsciScintillaBase::SC_FOLDLEVELHEADERFLAG, "Scintilla's header flag");
static_assert(kFoldLevelNumberMask == QsciScintillaBase::SC_FOLDLEVELNUMBERMASK, "Scintilla's level mask");

TOctaveLexer::TOctaveLexer(TSynOctaveHlFold *highlighter, QObject *parent)
    : TAttributeLexer(parent), FHighlighter(highlighter)
{
}

const char *TOctaveLexer::language() const
{
    return "Octave";
}

const TSynHighlighterAttributes *TOctaveLexer::StyleAttribute(int style) const
{
    return FHighlighter->Attribute(style);
}

int TOctaveLexer::StyleCount() const
{
    return FHighlighter->AttrCount();
}

// Widens the request to whole lines and decodes each line to text. It runs the shared scanner from
// the state stored on the line above, saves each line's end state and fold level, and then hands
// Scintilla every style byte of the range in a single message.
void TOctaveLexer::styleText(int start, int end)
{
    QsciScintilla *ed = editor();
    if (!ed)
        return;
    const auto send = [ed](unsigned int msg, unsigned long w = 0, long l = 0) {
        return long(ed->SendScintilla(msg, w, l));
    };
    const int docLength = int(send(QsciScintillaBase::SCI_GETLENGTH));
    end = std::min(end, docLength);
    if (start < 0 || start >= end)
        return;

    const int firstLine = int(send(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
    const int lastLine = int(send(QsciScintillaBase::SCI_LINEFROMPOSITION, end - 1));
    const int lineCount = int(send(QsciScintillaBase::SCI_GETLINECOUNT));
    const int from = int(send(QsciScintillaBase::SCI_POSITIONFROMLINE, firstLine));
    // The last line has no following line start, so the document length closes the range.
    const int to = lastLine + 1 < lineCount
        ? int(send(QsciScintillaBase::SCI_POSITIONFROMLINE, lastLine + 1))
        : docLength;
    if (to <= from)
        return;

    // The range's bytes in one piece, without the gap of Scintilla's buffer.
    const char *bytes = reinterpret_cast<const char *>(
        ed->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, from, long(to - from)));
    // One style byte per document byte. The line-end bytes fall outside every decoded line, so
    // they keep this default.
    QByteArray styles(to - from, char(TSynOctaveHlFoldBase::aiIdentifier));
    const bool utf8 = send(QsciScintillaBase::SCI_GETCODEPAGE) == QsciScintillaBase::SC_CP_UTF8;

    TSynOctaveHlFold &hl = *FHighlighter;
    int range = firstLine > 0 ? int(send(QsciScintillaBase::SCI_GETLINESTATE, firstLine - 1)) : 0;
    QString text;
    QVector<int> offsets;
    for (int line = firstLine; line <= lastLine; ++line) {
        const int lineStart = int(send(QsciScintillaBase::SCI_POSITIONFROMLINE, line)) - from;
        const int lineEnd = int(send(QsciScintillaBase::SCI_GETLINEENDPOSITION, line)) - from;
        // The offsets map each decoded character back to its byte position. StyleScannedLine needs
        // them because a UTF-8 character can span several bytes.
        DecodeLine(bytes + lineStart, lineEnd - lineStart, utf8, text, offsets);

        hl.SetRange(range);
        hl.SetLine(text);
        StyleScannedLine(hl, text, offsets, styles, lineStart);
        range = hl.GetRange();
        if (send(QsciScintillaBase::SCI_GETLINESTATE, line) != range)
            send(QsciScintillaBase::SCI_SETLINESTATE, line, range);
        const int level = FoldLevelOfLine(hl.LineStartFoldDepth(), hl.LineMinFoldDepth(), hl.FoldDepth());
        // Only the level number and header flag are compared, so other flag bits Scintilla keeps
        // on the line don't force a rewrite.
        if ((send(QsciScintillaBase::SCI_GETFOLDLEVEL, line)
             & (QsciScintillaBase::SC_FOLDLEVELNUMBERMASK | QsciScintillaBase::SC_FOLDLEVELHEADERFLAG))
            != level)
            send(QsciScintillaBase::SCI_SETFOLDLEVEL, line, level);
    }

    // Every collected style is applied in one SCI_SETSTYLINGEX call from the start of the first
    // line.
    startStyling(from);
    ed->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, uintptr_t(styles.size()), styles.constData());
}

void TOctaveLexer::StyleEditedLine(int position)
{
    QsciScintilla *ed = editor();
    if (!ed)
        return;
    const auto send = [ed](unsigned int msg, unsigned long w = 0, long l = 0) {
        return long(ed->SendScintilla(msg, w, l));
    };
    // The whole line is restyled, from its first byte up to the start of the next line, so its
    // line end is included.
    const long line = send(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
    const long start = send(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    if (send(QsciScintillaBase::SCI_GETENDSTYLED) < start)
        return; // the state it starts from is not known yet
    // On the last line there is no next line start, so the document length ends the range.
    const long end = line + 1 < send(QsciScintillaBase::SCI_GETLINECOUNT)
        ? send(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1)
        : send(QsciScintillaBase::SCI_GETLENGTH);
    styleText(int(start), int(end));
}

void SetupFoldMargin(QsciScintilla *editor, const QColor &background, const QColor &lines)
{
    constexpr int foldMargin = 2;
    // Margin 2 holds the fold markers, and the folding style uses that same margin.
    editor->setFolding(QsciScintilla::BoxedTreeFoldStyle, foldMargin);
    editor->setMarginWidth(foldMargin, 15);
    editor->setFoldMarginColors(background, background);
    // The markers' outlines are their foreground, the boxes' inside their background.
    for (int m = int(QsciScintillaBase::SC_MARKNUM_FOLDEREND); m <= int(QsciScintillaBase::SC_MARKNUM_FOLDEROPEN); ++m) {
        // The loop covers Scintilla's fold marker numbers from FOLDEREND to FOLDEROPEN. The
        // selected-block colour uses the lines colour so the current fold block stands out.
        editor->SendScintilla(QsciScintillaBase::SCI_MARKERSETFORE, m, lines);
        editor->SendScintilla(QsciScintillaBase::SCI_MARKERSETBACK, m, background);
        editor->SendScintilla(QsciScintillaBase::SCI_MARKERSETBACKSELECTED, m, lines);
    }
}

void FoldAllBlocks(QsciScintilla *editor, bool fold)
{
    // Styling is lazy, and fold levels are only set by styleText. Without this full pass, unstyled
    // lines would have no header levels and SCI_FOLDALL would skip their blocks.
    editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    editor->SendScintilla(QsciScintillaBase::SCI_FOLDALL,
                          fold ? QsciScintillaBase::SC_FOLDACTION_CONTRACT : QsciScintillaBase::SC_FOLDACTION_EXPAND);
}
