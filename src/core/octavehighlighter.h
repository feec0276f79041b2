// The Octave script scanner: tokens, their attributes (keywords, comments,
// strings, identifiers), block comments and code-fold blocks, one line at a
// time. Widget-free; TOctaveLexer puts it on a QsciScintilla.
#pragma once

#include "core/consolehighlighter.h"

#include <QString>
#include <QStringView>
#include <QVector>

#include <array>

// The scanner and the attributes.
class TSynOctaveHlFoldBase
{
public:
    // Positions in the attribute list (the lexer's style numbers).
    enum TAttrIndex { aiKeywords, aiComments, aiString, aiIdentifier, aiCount };
    // Token kinds as the numbered queries report them.
    enum TTokenKind { tkNone = 0, tkKeyword = 1, tkComment = 2, tkString = 3, tkIdentifier = 4 };

    TSynOctaveHlFoldBase();
    virtual ~TSynOctaveHlFoldBase() = default;

    int AttrCount() const { return aiCount; }
    TSynHighlighterAttributes *Attribute(int index);
    const TSynHighlighterAttributes *Attribute(int index) const;
    // Position of attr in the list, -1 when it is not one of ours.
    int AttributeIndex(const TSynHighlighterAttributes *attr) const;
    TSynHighlighterAttributes *KeywordsAttri() { return &FAttributes[aiKeywords]; }
    TSynHighlighterAttributes *CommentsAttri() { return &FAttributes[aiComments]; }
    TSynHighlighterAttributes *StringAttri() { return &FAttributes[aiString]; }
    TSynHighlighterAttributes *IdentifierAttri() { return &FAttributes[aiIdentifier]; }
    // 0 comments, 1 identifier, 2 keywords, 3 string, anything else nullptr.
    TSynHighlighterAttributes *GetDefaultAttribute(int index);

    // Starts a line: keeps the text and scans its first token.
    virtual void SetLine(const QString &text);
    // Scans the next token.
    virtual void Next();
    bool GetEol() const { return FTokenStart >= FLine.size(); }
    QString GetToken() const { return Token().toString(); }
    void GetTokenEx(const QChar *&tokenStart, int &tokenLength) const;
    // 0-based column of the current token.
    int GetTokenPos() const { return FTokenStart; }
    virtual TSynHighlighterAttributes *GetTokenAttribute();
    int GetTokenKind();

    // One of the 42 keywords, case included.
    static bool IsKeyword(QStringView word);

protected:
    QStringView Token() const { return QStringView(FLine).mid(FTokenStart, FRun - FTokenStart); }
    // The attribute the token has outside block comments.
    int PlainAttribute() const;
    // "end" used as an index: inside "(" or "{" opened earlier on the line
    // or on the lines it continues, or followed (blanks skipped) by ")" or
    // "}".
    bool EndIsIndex() const;

    // Where the scanned part of the line leaves off for the next line.
    // Octave reads the line after "...", after a "\" ending the code, or
    // after a double-quoted string ending in a lone "\" as more of this one,
    // so its brackets and that string go on there. A bare line end inside
    // brackets goes on too in Octave, but is not followed: a bracket being
    // typed would turn every later "end" into an index.
    bool Continued() const { return FContinued; }
    int OpenBrackets() const { return FBracketDepth; }
    bool EndsInString() const { return FEndsInString; }
    // What the line before left off with, for the next SetLine.
    void SetLineBefore(bool continued, int openBrackets, bool inString);
    // Lines that hold no code (block comments) continue nothing.
    bool FNoCode = false;

    // What the current token is, as the scan found it.
    enum TTokenType {
        ttNone, ttSymbol, ttBlank, ttComment, ttString, ttOpenString, ttTranspose, ttWord,
        ttField // a word right after "."
    };

    QString FLine;
    int FTokenStart = 0; // 0-based first character of the token
    int FRun = 0;        // 0-based character after the token
    TTokenType FTokenType = ttNone;

private:
    void ScanQuoted(QChar quote);
    // After the symbol just scanned: does it continue the line?
    void MarkContinuation(QChar symbol);

    std::array<TSynHighlighterAttributes, aiCount> FAttributes;
    int FBracketDepth = 0; // "(" and "{" open before the token
    bool FContinued = false;
    bool FEndsInString = false;
    bool FStartsInString = false; // the first token goes on with a string
    int FCommentFrom = -1;        // after "...": the rest is a comment
};

// Adds block comments: a line holding only "%{" or "#{" (blanks around them
// allowed) opens one, a line holding only "%}" or "#}" closes the innermost
// one; they nest. Every token of such lines and of the lines between is a
// comment.
class TSynDemoHlContextFoldBase : public TSynOctaveHlFoldBase
{
public:
    void SetLine(const QString &text) override;
    TSynHighlighterAttributes *GetTokenAttribute() override;

    // Block comments open at the end of the scanned part.
    int CommentDepth() const { return FCommentDepth; }
    void SetCommentDepth(int depth) { FCommentDepth = depth; }

protected:
    // +1 when the line opens a block comment, -1 when it closes one, else 0.
    int FLineBlockChange = 0;

private:
    int FCommentDepth = 0;
    bool FLineIsComment = false;
};

// Adds the code-fold blocks and keeps the block-comment and fold state in
// the per-line range, so that any line can be scanned again on its own.
class TSynOctaveHlFold : public TSynDemoHlContextFoldBase
{
public:
    void SetLine(const QString &text) override;
    void Next() override;

    // The state after the scanned part of the line: give it back with
    // SetRange before scanning the next line.
    int GetRange() const;
    void SetRange(int range);
    void ResetRange();

    // Open fold blocks at the start of the line, the fewest reached inside
    // it, and at the scanned part's end.
    int LineStartFoldDepth() const { return FLineStartDepth; }
    int LineMinFoldDepth() const { return FLineMinDepth; }
    int FoldDepth() const { return FFoldDepth; }

    // The range holds the block comments open (bits 0-9), the brackets a
    // continued line hands on (bits 10-14), a string it hands on (bit 15)
    // and the fold blocks open (bits 16-30).
    static constexpr int MaxDepth = 0x7FFF;
    static constexpr int MaxCommentDepth = 0x3FF;
    static constexpr int MaxCarriedBrackets = 0x1F;

private:
    void OpenBlock();
    void CloseBlock();

    int FFoldDepth = 0;
    int FLineStartDepth = 0;
    int FLineMinDepth = 0;
};

// Colours and styles of the four attributes from the ScriptHighlighter
// settings: each style cleared, then bold and italic as set.
void ApplyHighlighterSettings(TSynOctaveHlFold &hl);

// Scintilla's fold level of a line from its fold depths (the numbers are
// Scintilla's own: level base 0x400, header flag 0x2000, number mask 0xFFF).
// A line that leaves a block open that it opened is a header, leveled at
// the fewest blocks it reached, so "end; if x" starts the next block.
constexpr int kFoldLevelBase = 0x400;
constexpr int kFoldLevelHeader = 0x2000;
constexpr int kFoldLevelNumberMask = 0x0FFF;
int FoldLevelOfLine(int startDepth, int minDepth, int endDepth);

// One token of a scanned line, for callers that want whole lines at once.
struct TOctaveToken
{
    int Pos = 0;
    int Length = 0;
    int Attr = 0; // TAttrIndex
};

// Scans one line from the given range: its tokens and the range after it.
// Reuses the vector's storage.
int ScanOctaveLine(TSynOctaveHlFold &hl, const QString &text, int range, QVector<TOctaveToken> &tokens);
