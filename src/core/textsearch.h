// The one search of the find bars: a text found in lines of text, by
// character, whatever holds the lines (an editor, the console's lines with
// what they do not draw).
#pragma once

#include <QString>

// Search flags (Scintilla's SCFIND_ values for the first two).
enum TSearchOption { ssoMatchCase = 1, ssoWholeWord = 2, ssoBackwards = 4, ssoSelectedOnly = 8,
                     ssoReplace = 16, ssoReplaceAll = 32, ssoPrompt = 64 };

// A place between characters: a line and a character offset in its text.
struct TTextPlace {
    long line = 0;
    qsizetype offset = 0;
    friend bool operator<(const TTextPlace &a, const TTextPlace &b)
    {
        return a.line < b.line || (a.line == b.line && a.offset < b.offset);
    }
    friend bool operator==(const TTextPlace &a, const TTextPlace &b)
    {
        return a.line == b.line && a.offset == b.offset;
    }
};

// The lines searched, each without its line end.
class TSearchLines
{
public:
    virtual ~TSearchLines() = default;
    virtual long LineCount() const = 0;
    virtual QString Line(long line) const = 0;
};

struct TTextMatch {
    long line = -1; // -1: none
    qsizetype begin = 0, end = 0;
    bool Found() const { return line >= 0; }
};

// The first match of needle at or after `from` (ssoBackwards: ending at or
// before it) within the scope from `first` to `last`, a match lying
// within one line; with wrap a search that reaches the end (the start)
// goes on from the other end once. ssoMatchCase and ssoWholeWord as the
// bars offer them: a word is made of letters, digits and '_'.
TTextMatch FindInLines(const TSearchLines &lines, const QString &needle, int options, TTextPlace from,
                       TTextPlace first, TTextPlace last, bool wrap);
