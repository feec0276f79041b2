/*
 * Splits one console line at a time into tokens and gives each token a look from a fixed list of
 * attributes. SetLine and Next move FTokenStart and FRun along the line through ScanToken, which
 * decides where a token ends and sets per-token flags (error, warning, open string, transpose
 * quote); AttributeOfToken then reads those flags and the token's text. Block comments opened by
 * %{ or #{ carry from line to line through object flags and are recorded as line ranges in
 * FBlocks. All entries but the newest are folded into FFrozenCover, a map of merged ranges, so
 * that a line can be tested without walking the list. Ask for each token's attribute only once,
 * since the query clears the just-closed block flags.
 */
#include "core/consolehighlighter.h"

#include <QLatin1String>
#include <QStringView>

#include <algorithm>
#include <iterator>

namespace {

bool IsAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool IsAsciiDigit(QChar c)
{
    const char16_t u = c.unicode();
    return u >= '0' && u <= '9';
}

bool IsWordChar(QChar c)
{
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == u'_';
}

// A quote after one of these opens a string: they are where Octave expects
// a value to begin.
bool OpensString(QChar before)
{
    switch (before.unicode()) {
    case '(': case ',': case ';': case '=': case '>': case '[': case '{':
        return true;
    default:
        return false;
    }
}

// After these a quote transposes the value they end (x.', a(1)', c{2}').
// Anywhere else (a blank, an operator, another quote) it opens a string,
// which keeps command syntax (disp 'hi') and doubled quotes ('it''s')
// coloured as text.
bool EndsValue(QChar before)
{
    switch (before.unicode()) {
    case ')': case ']': case '}': case '.': case '_':
        return true;
    default:
        return false;
    }
}

// Views with their lengths known when compiled: the test runs for every
// token the console shows.
constexpr QStringView Keywords[] = {
    u"end", u"while", u"endwhile", u"endfor", u"endif", u"else", u"elseif",
    u"unwind_protect", u"unwind_protect_cleanup", u"end_unwind_protect", u"try",
    u"catch", u"end_try_catch", u"case", u"do", u"endswitch", u"global",
    u"otherwise", u"persistent", u"switch", u"until",
};

// A linear compare against the 21 entries. "for" and "if" are not among them, because
// AttributeOfToken tests those two first against two fixed lines.
bool IsKeyword(QStringView token)
{
    for (QStringView kw : Keywords) {
        if (token == kw)
            return true;
    }
    return false;
}

} // namespace

TSynDemoHl::TSynDemoHl()
{
    struct Def { const char *name; int fore; bool bold; bool strike; };
    // The entries follow TAttrIndex order, so entry i sets FAttributes[i]. Background, italic and
    // underline keep the struct's defaults.
    static const Def defs[aiCount] = {
        {"block", clNone, false, false},
        {"comment", 0x008000, false, false},
        {"ident", clNone, false, false},
        {"space", clNone, false, false},
        {"symbol", clNone, false, false},
        {"keys", 0xFF0000, true, false},
        {"string", 0x0000FF, false, false},
        {"incompletestring", 0xFF00FF, false, false},
        {"error", 0x0000FF, true, false},
        {"warning", RGBToColor(255, 127, 39), true, false},
        {"links", 0xFF0000, false, true},
    };
    for (int i = 0; i < aiCount; ++i) {
        TSynHighlighterAttributes &a = FAttributes[i];
        a.Name = QLatin1String(defs[i].name);
        a.StoredName = a.Name;
        a.Foreground = defs[i].fore;
        a.Bold = defs[i].bold;
        a.StrikeOut = defs[i].strike;
    }
}

TSynHighlighterAttributes *TSynDemoHl::Attribute(int index)
{
    return index >= 0 && index < aiCount ? &FAttributes[index] : nullptr;
}

const TSynHighlighterAttributes *TSynDemoHl::Attribute(int index) const
{
    return index >= 0 && index < aiCount ? &FAttributes[index] : nullptr;
}

int TSynDemoHl::AttributeIndex(const TSynHighlighterAttributes *attr) const
{
    // Compares addresses, so only a pointer into FAttributes itself is found. A copy of an
    // attribute gives -1.
    for (int i = 0; i < aiCount; ++i) {
        if (attr == &FAttributes[i])
            return i;
    }
    return -1;
}

TSynHighlighterAttributes *TSynDemoHl::GetDefaultAttribute(int index)
{
    // Keyed by TTokenKind, not TAttrIndex. Block and incompletestring have no kind number, so they
    // cannot be reached here.
    switch (index) {
    case tkComment: return CommentAttri();
    case tkKeys: return KeysAttri();
    case tkSpace: return SpaceAttri();
    case tkIdent: return IdentAttri();
    case tkSymbol: return SymbolAttri();
    case tkString: return StringAttri();
    case tkError: return ErrorAttri();
    case tkWarning: return WarningAttri();
    case tkLinks: return LinksAttri();
    default: return nullptr;
    }
}

void TSynDemoHl::SetLine(const QString &text, int lineIndex)
{
    FLineIndex = lineIndex;
    FLine = text;
    FTokenStart = 0;
    // Cleared so that a quote near the start of this line is not taken as following a transpose
    // quote on the previous line. The block flags are left alone, so an open block comment carries
    // over.
    FTranspose = false;
    ScanToken();
}

void TSynDemoHl::Next()
{
    // The next token starts where the last one ended. At the line's end ScanToken leaves FRun
    // equal to FTokenStart, so further calls stay at the end and GetEol stays true.
    FTokenStart = FRun;
    ScanToken();
}

bool TSynDemoHl::GetEol() const
{
    return FTokenStart >= FLine.size();
}

QString TSynDemoHl::GetToken() const
{
    return FLine.mid(FTokenStart, FRun - FTokenStart);
}

void TSynDemoHl::GetTokenEx(const QChar *&tokenStart, int &tokenLength) const
{
    tokenStart = FLine.constData() + FTokenStart;
    tokenLength = FRun - FTokenStart;
}

int TSynDemoHl::GetTokenPos() const
{
    return FTokenStart;
}

void TSynDemoHl::ResetRange()
{
    FRange = 0;
    FBlocks.clear();
    FFrozenCover.clear();
    FFrozenCount = 0;
    // -1 can never equal FFrozenCount. With 0 it could match the reset count of 0 and reuse a
    // cover answer cached before the reset.
    FCoverCount = -1;
}

void TSynDemoHl::ScanBlockEnd(QChar mark, int from, bool &inside, bool &closed)
{
    // The needle is the mark followed by '}', so "#}" does not close a block opened by "%{".
    const QChar closing[2] = {mark, u'}'};
    if (FLine.indexOf(QStringView(closing, 2), from) >= 0) {
        inside = false;
        closed = true;
        // The list may have been emptied while the block was open; then
        // there is no entry left to complete.
        if (!FBlocks.isEmpty())
            FBlocks.last().LastLine = FLineIndex;
    }
    // Closed or not, the rest of the line is one token, so text after the closing mark on the same
    // line takes the block's colour.
    FRun = FLine.size();
}

void TSynDemoHl::ScanToken()
{
    // FRun starts at FTokenStart, so at the line's end the token is empty and FRun does not move.
    FRun = FTokenStart;
    const int len = FLine.size();
    if (FTokenStart >= len)
        return;
    // The per-token flags are cleared only after the end-of-line return, so a call at the end
    // keeps the last token's flags.
    FErrorToken = false;
    FWarningToken = false;
    FOpenString = false;

    // While a block is open, the whole line is one token until the closing mark is met.
    if (FInPercentBlock) {
        ScanBlockEnd(u'%', FTokenStart, FInPercentBlock, FPercentBlockClosed);
        return;
    }
    if (FInHashBlock) {
        ScanBlockEnd(u'#', FTokenStart, FInHashBlock, FHashBlockClosed);
        return;
    }

    const QChar c = FLine.at(FTokenStart);
    const auto nextIs = [&](int pos, QChar ch) { return pos < len && FLine.at(pos) == ch; };

    // "%{" or "#{" anywhere on the line opens a block. This appends an entry with LastLine 0 and
    // looks for the close from the '{' on, so "%{ x %}" opens and closes on one line with LastLine
    // set to this line. A lone % or # makes the rest of the line a comment.
    if (c == u'%' || c == u'#') {
        if (nextIs(FTokenStart + 1, u'{')) {
            bool &inside = c == u'%' ? FInPercentBlock : FInHashBlock;
            bool &closed = c == u'%' ? FPercentBlockClosed : FHashBlockClosed;
            inside = true;
            FBlocks.append({FLineIndex, 0});
            ScanBlockEnd(c, FTokenStart + 1, inside, closed);
        } else {
            FRun = len;
        }
        return;
    }

    // The flag holds only for the token right after a transpose quote, so it is read and cleared
    // before any branch.
    const bool afterTranspose = FTranspose;
    FTranspose = false;
    if (c == u'"') {
        // A backslash escapes the next character: "say \"hi\"" is one string.
        FRun = FTokenStart + 1;
        while (FRun < len && FLine.at(FRun) != u'"')
            FRun += FLine.at(FRun) == u'\\' && FRun + 1 < len ? 2 : 1;
        // A lone quote at the end of the line is its own closing quote.
        FOpenString = FRun >= len && FRun - FTokenStart > 1;
        // This steps over the closing quote, and min keeps FRun at len when the line ended first.
        // Example: for x = "ab, FTokenStart is 4 and the loop stops at 7 = len; 7 - 4 = 3 > 1, so
        // the string is open.
        FRun = std::min(FRun + 1, len);
        return;
    }

    if (c == u'\'') {
        const QChar before = FTokenStart > 0 ? FLine.at(FTokenStart - 1) : QChar();
        bool string;
        // A line start or a value-opening character wins first; then a letter, a digit or a
        // previous transpose quote gives a transpose; otherwise EndsValue decides. Example: in a''
        // both quotes transpose. In 'it''s' a string sets no flag, so the quote at 4 (after the
        // quote at 3) opens a second string, 's'.
        if (FTokenStart == 0 || OpensString(before))
            string = true;
        else if (IsAsciiLetter(before) || IsAsciiDigit(before) || afterTranspose)
            string = false;
        else
            string = !EndsValue(before);
        if (string) {
            // An unclosed string runs to the end of the line.
            const int close = FLine.indexOf(u'\'', FTokenStart + 1);
            FRun = close >= 0 ? close + 1 : len;
        } else {
            FRun = FTokenStart + 1;
            FTranspose = true;
        }
        return;
    }

    if (c == u'>') {
        // This tests the line's start, not the token's. A line beginning with >>> has '>' as its
        // first token, which then takes the whole line as one error token.
        if (FLine.startsWith(QLatin1String(">>>"))) {
            FRun = len;
            FErrorToken = true;
        } else {
            FRun = FTokenStart + 1;
        }
        return;
    }

    if (IsAsciiLetter(c) || c == u'_') {
        FRun = FTokenStart + 1;
        while (FRun < len && IsWordChar(FLine.at(FRun)))
            ++FRun;
        const QStringView word = QStringView(FLine).mid(FTokenStart, FRun - FTokenStart);
        const QStringView after = QStringView(FLine).mid(FRun);
        const auto wordIs = [&](const char *w) {
            return word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
        };
        bool error = false;
        bool warning = false;
        // The cases are lowercase letters, so only a word starting with one of them is compared.
        // The suffix must follow at once: "error: x" matches, "error : x" does not.
        switch (c.unicode()) {
        case 'e':
            error = wordIs("error") && after.startsWith(u':');
            break;
        case 'w':
            warning = wordIs("warning") && after.startsWith(u':');
            break;
        case 'p':
            error = wordIs("parse") && after.startsWith(QLatin1String(" error"));
            break;
        case 's':
            error = wordIs("syntax") && after.startsWith(QLatin1String(" error"));
            break;
        default:
            break;
        }
        // A message token takes the rest of the line, so all text after "error:" shares its
        // colour.
        if (error || warning) {
            FErrorToken = error;
            FWarningToken = warning;
            FRun = len;
        }
        return;
    }

    // Any other character, blanks and digits included, is a token of its own.
    FRun = FTokenStart + 1;
}

bool TSynDemoHl::LineInClosedBlock()
{
    if (FBlocks.isEmpty())
        return false;
    // Only the last entry is ever completed later.
    for (; FFrozenCount + 1 < FBlocks.size(); ++FFrozenCount) {
        int first = FBlocks.at(FFrozenCount).FirstLine;
        int last = FBlocks.at(FFrozenCount).LastLine;
        if (first > last)
            continue;
        auto it = FFrozenCover.upper_bound(first);
        if (it != FFrozenCover.begin()) {
            const auto before = std::prev(it);
            // Merges with the range before when they overlap or touch. With a cover of {2→5}, a
            // block 6..8 gives 5 >= 6 - 1, so the two become 2→8.
            if (before->second >= first - 1) {
                first = before->first;
                last = std::max(last, before->second);
                it = FFrozenCover.erase(before);
            }
        }
        // Then swallows each following range that starts at most one line past last, so the ranges
        // stay disjoint and never adjacent.
        while (it != FFrozenCover.end() && it->first <= last + 1) {
            last = std::max(last, it->second);
            it = FFrozenCover.erase(it);
        }
        FFrozenCover.emplace(first, last);
    }
    // The newest entry may still get its LastLine, so it is tested directly and never folded.
    const TSynDemoHlBlock &open = FBlocks.last();
    if (open.FirstLine <= FLineIndex && FLineIndex <= open.LastLine)
        return true;
    // The answer is cached per line and frozen count, because the same line is asked once for each
    // of its tokens.
    if (FCoverLine != FLineIndex || FCoverCount != FFrozenCount) {
        const auto it = FFrozenCover.upper_bound(FLineIndex);
        FCoverHit = it != FFrozenCover.begin() && std::prev(it)->second >= FLineIndex;
        FCoverLine = FLineIndex;
        FCoverCount = FFrozenCount;
    }
    return FCoverHit;
}

int TSynDemoHl::AttributeOfToken()
{
    if (FErrorToken)
        return aiError;
    if (FWarningToken)
        return aiWarning;
    // The closed flags are cleared here, so only the token holding the closing mark reports them
    // as a comment.
    if (FInPercentBlock || FInHashBlock || FPercentBlockClosed || FHashBlockClosed) {
        FPercentBlockClosed = false;
        FHashBlockClosed = false;
        return aiComment;
    }
    if (LineInClosedBlock())
        return aiComment;

    const QStringView token = QStringView(FLine).mid(FTokenStart, FRun - FTokenStart);
    // The scanner gives an empty token only at the line's end.
    if (token.isEmpty())
        return aiIdent;
    const QChar first = token.front();
    if (first == u'\t' || first == u' ')
        return aiSpace;
    if (first == u'[' || first == u']')
        return aiSymbol;
    if (first == u'#' || first == u'%')
        return aiComment;
    // A word right after "." is a field name (q.end), never a keyword.
    if (FTokenStart > 0 && FLine.at(FTokenStart - 1) == u'.' && IsAsciiLetter(first))
        return aiIdent;
    // "for" and "if" are keywords except on lines that begin with these two fixed sentences.
    if (token == u"for")
        return FLine.startsWith(u"Octave was configured for") ? aiIdent : aiKeys;
    if (token == u"if")
        return FLine.startsWith(u"Please contribute if") ? aiIdent : aiKeys;
    if (IsKeyword(token))
        return aiKeys;
    if (first == u'"')
        return FOpenString ? aiIncompleteString : aiString;
    // A single-quoted token is a string only when it ends with a quote and is longer than one
    // character. A lone transpose quote, or a quote that ends the line with no close, is an
    // identifier.
    if (first == u'\'' && token.back() == u'\'')
        return token.size() > 1 ? aiString : aiIdent;
    return aiIdent;
}

TSynHighlighterAttributes *TSynDemoHl::GetTokenAttribute()
{
    // AttributeOfToken returns only valid ai values, so the array is indexed directly.
    return &FAttributes[AttributeOfToken()];
}

int TSynDemoHl::GetTokenKind()
{
    // This goes through AttributeOfToken, so it clears the closed flags as well. Asking for both
    // the attribute and the kind counts as two queries for one token.
    switch (AttributeOfToken()) {
    case aiComment: return tkComment;
    case aiKeys: return tkKeys;
    case aiSpace: return tkSpace;
    case aiIdent: return tkIdent;
    case aiSymbol: return tkSymbol;
    case aiString: return tkString;
    case aiError: return tkError;
    case aiWarning: return tkWarning;
    case aiLinks: return tkLinks;
    default: return 0; // block, incompletestring
    }
}
