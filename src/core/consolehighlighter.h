// The console's token scanner: colours Octave's error and warning messages,
// the echo lines of a parse error, comments, strings and Octave keywords.
// It works on one line at a time and knows nothing of the prompt or of the
// widget that shows the text (TConsoleLexer puts it on a QsciScintilla).
#pragma once

#include <QString>
#include <QVector>

#include <array>
#include <map>

#include "core/tcolor.h"

// How one kind of token looks. clNone as foreground or background means the
// editor's own colour.
struct TSynHighlighterAttributes
{
    QString Name;
    QString StoredName;
    int Foreground = clNone;
    int Background = clNone;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

// One block comment met since the last ResetRange: the line it opened on and
// the line it closed on (0 while it is open).
struct TSynDemoHlBlock
{
    int FirstLine = 0;
    int LastLine = 0;
};

class TSynDemoHl
{
public:
    // Positions in the attribute list, in the order the attributes are made.
    enum TAttrIndex {
        aiBlock, aiComment, aiIdent, aiSpace, aiSymbol, aiKeys, aiString,
        aiIncompleteString, aiError, aiWarning, aiLinks, aiCount
    };
    // Token kinds as the numbered queries report them; GetDefaultAttribute
    // takes the same numbers.
    enum TTokenKind {
        tkComment = 0, tkKeys = 1, tkSpace = 2, tkIdent = 3, tkSymbol = 4,
        tkString = 5, tkError = 6, tkWarning = 7, tkLinks = 8
    };

    TSynDemoHl();

    // The attribute list, in the order of TAttrIndex.
    int AttrCount() const { return aiCount; }
    TSynHighlighterAttributes *Attribute(int index);
    const TSynHighlighterAttributes *Attribute(int index) const;
    // Position of attr in the list, -1 when it is not one of ours.
    int AttributeIndex(const TSynHighlighterAttributes *attr) const;

    TSynHighlighterAttributes *BlockAttri() { return &FAttributes[aiBlock]; }
    TSynHighlighterAttributes *CommentAttri() { return &FAttributes[aiComment]; }
    TSynHighlighterAttributes *IdentAttri() { return &FAttributes[aiIdent]; }
    TSynHighlighterAttributes *SpaceAttri() { return &FAttributes[aiSpace]; }
    TSynHighlighterAttributes *SymbolAttri() { return &FAttributes[aiSymbol]; }
    TSynHighlighterAttributes *KeysAttri() { return &FAttributes[aiKeys]; }
    TSynHighlighterAttributes *StringAttri() { return &FAttributes[aiString]; }
    TSynHighlighterAttributes *IncompleteStringAttri() { return &FAttributes[aiIncompleteString]; }
    TSynHighlighterAttributes *ErrorAttri() { return &FAttributes[aiError]; }
    TSynHighlighterAttributes *WarningAttri() { return &FAttributes[aiWarning]; }
    TSynHighlighterAttributes *LinksAttri() { return &FAttributes[aiLinks]; }

    // The attribute of token kind index (TTokenKind), nullptr for any other.
    TSynHighlighterAttributes *GetDefaultAttribute(int index);

    // Starts a line: keeps text and index and scans the first token.
    void SetLine(const QString &text, int lineIndex);
    // Moves on to the next token of the line.
    void Next();
    // True once every token of the line has been passed.
    bool GetEol() const;
    QString GetToken() const;
    void GetTokenEx(const QChar *&tokenStart, int &tokenLength) const;
    // 0-based column of the current token.
    int GetTokenPos() const;
    // The current token's attribute. Asking also ends the "just closed"
    // state of a block comment, so ask once per token.
    TSynHighlighterAttributes *GetTokenAttribute();
    // TTokenKind of the current token's attribute; block and
    // incompletestring report 0. Goes through GetTokenAttribute.
    int GetTokenKind();

    // Per-line range of the editor. None of the scanner's state travels in
    // it: the block flags belong to the object.
    int GetRange() const { return FRange; }
    void SetRange(int range) { FRange = range; }
    // Empties the range and the block list; the block flags stay as they are.
    void ResetRange();

    const QVector<TSynDemoHlBlock> &BlockList() const { return FBlocks; }

    // Block comment state. The "inside" flags carry over to whichever line
    // is scanned next; a "closed" flag lasts until the next attribute query.
    bool InsidePercentBlock() const { return FInPercentBlock; }
    bool PercentBlockClosed() const { return FPercentBlockClosed; }
    bool InsideHashBlock() const { return FInHashBlock; }
    bool HashBlockClosed() const { return FHashBlockClosed; }
    void SetInsidePercentBlock(bool on) { FInPercentBlock = on; }
    void SetPercentBlockClosed(bool on) { FPercentBlockClosed = on; }
    void SetInsideHashBlock(bool on) { FInHashBlock = on; }
    void SetHashBlockClosed(bool on) { FHashBlockClosed = on; }

private:
    void ScanToken();
    // Closes the open block when mark ("%}" or "#}") occurs from position
    // from on; the token always runs to the end of the line.
    void ScanBlockEnd(QChar mark, int from, bool &inside, bool &closed);
    int AttributeOfToken();
    bool LineInClosedBlock();

    std::array<TSynHighlighterAttributes, aiCount> FAttributes;
    int FTokenStart = 0; // 0-based, first character of the current token
    int FRun = 0;        // 0-based, character after the current token
    QString FLine;
    int FLineIndex = 0;
    QVector<TSynDemoHlBlock> FBlocks;
    // Every entry of FBlocks but the last can no longer change; they are
    // folded into disjoint line ranges (first line -> last line), so asking
    // whether a line lies in a closed block does not walk the whole list,
    // which grows with each scan of an opening line.
    std::map<int, int> FFrozenCover;
    int FFrozenCount = 0;
    // The cover's answer for one line, asked again for each of its tokens.
    int FCoverLine = -1;
    int FCoverCount = -1;
    bool FCoverHit = false;
    bool FInPercentBlock = false;
    bool FPercentBlockClosed = false;
    bool FInHashBlock = false;
    bool FHashBlockClosed = false;
    bool FTranspose = false;  // the token just scanned is a transpose quote
    bool FOpenString = false; // a double-quoted token not closed on its line
    bool FErrorToken = false;
    bool FWarningToken = false;
    int FRange = 0;
};
