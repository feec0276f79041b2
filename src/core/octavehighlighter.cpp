// The Octave script scanner with block comments and code-fold blocks.
#include "core/octavehighlighter.h"

#include "core/globalvariables.h"
#include "core/tcolor.h"

#include <algorithm>
#include <iterator>

namespace {

// The 23 one-character symbol tokens; they also end a word.
bool IsSymbol(QChar c)
{
    // Characters not listed here, such as "@", "%", "#", quotes and digits, are not symbols, so
    // they never end a word scanned in Next.
    switch (c.unicode()) {
    case '!': case '&': case '(': case ')': case '*': case '+': case ',': case '-':
    case '.': case '/': case ':': case ';': case '<': case '=': case '>': case '[':
    case '\\': case ']': case '^': case '{': case '|': case '}': case '~':
        return true;
    default:
        return false;
    }
}

// A quote right after these transposes the value they end.
bool EndsValue(QChar c)
{
    // Only these four count; after a letter or digit the quote never reaches this test, because
    // the word scan in Next has already taken it into the word.
    return c == QLatin1Char(')') || c == QLatin1Char('}') || c == QLatin1Char(']') || c == QLatin1Char('.');
}

bool IsBlankOrControl(QChar c)
{
    // Every code point below 33, meaning the space and all C0 control characters, counts as blank.
    return c.unicode() < 33;
}

// Sorted, for the binary search.
const QLatin1String kKeywords[] = {
    QLatin1String("break"), QLatin1String("case"), QLatin1String("catch"),
    QLatin1String("classdef"), QLatin1String("continue"), QLatin1String("do"),
    QLatin1String("else"), QLatin1String("elseif"), QLatin1String("end"),
    QLatin1String("end_try_catch"), QLatin1String("end_unwind_protect"),
    QLatin1String("endclassdef"), QLatin1String("endenumeration"), QLatin1String("endevents"),
    QLatin1String("endfor"), QLatin1String("endfunction"), QLatin1String("endif"),
    QLatin1String("endmethods"), QLatin1String("endparfor"), QLatin1String("endproperties"),
    QLatin1String("endswitch"), QLatin1String("endwhile"), QLatin1String("enumeration"),
    QLatin1String("events"), QLatin1String("for"), QLatin1String("function"),
    QLatin1String("get"), QLatin1String("global"), QLatin1String("if"),
    QLatin1String("methods"), QLatin1String("parfor"), QLatin1String("persistent"),
    QLatin1String("properties"), QLatin1String("return"), QLatin1String("set"),
    QLatin1String("static"), QLatin1String("switch"), QLatin1String("try"),
    QLatin1String("until"), QLatin1String("unwind_protect"),
    QLatin1String("unwind_protect_cleanup"), QLatin1String("while"),
};
// The count is checked when compiling, so adding or removing a keyword means changing this number
// and keeping the list sorted in the order IsKeyword searches with.
static_assert(std::size(kKeywords) == 42, "the keyword list");

// Views with their lengths known when compiled: asked for every word.
constexpr QStringView kOpeners[] = {u"function", u"for", u"if", u"while", u"do", u"switch", u"try", u"parfor",
                                    u"unwind_protect"};
// "end" is in neither list: whether it closes a block depends on EndIsIndex, which
// TSynOctaveHlFold::Next asks separately.
constexpr QStringView kClosers[] = {u"endswitch", u"endparfor", u"endfor", u"endfunction", u"end_try_catch",
                                    u"until", u"endif", u"end_unwind_protect", u"endwhile"};

// A linear, case-sensitive comparison against each entry; no sorting is needed.
template <std::size_t N> bool OneOf(QStringView word, const QStringView (&words)[N])
{
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

bool OpensBlock(QStringView w)
{
    return OneOf(w, kOpeners);
}

bool ClosesBlock(QStringView w)
{
    return OneOf(w, kClosers);
}

// Drops code points below 33 from both ends without copying, and an all-blank line gives an empty
// view. Example: "  %{" followed by a tab gives "%{".
QStringView Trimmed(QStringView s)
{
    int a = 0, b = int(s.size());
    while (a < b && IsBlankOrControl(s[a]))
        ++a;
    while (b > a && IsBlankOrControl(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}

} // namespace

// ---- Scanner ----------------------------------------------------------------

TSynOctaveHlFoldBase::TSynOctaveHlFoldBase()
{
    // Name and StoredName get the same text; only foreground, bold and italic are set here.
    auto make = [this](int i, const char *name, int fg, bool bold, bool italic) {
        TSynHighlighterAttributes &a = FAttributes[i];
        a.Name = a.StoredName = QString::fromLatin1(name);
        a.Foreground = fg;
        a.Bold = bold;
        a.Italic = italic;
    };
    // Keywords start bold and comments italic; the identifier foreground is clNone.
    make(aiKeywords, "keywords", 0xFF0000, true, false);
    make(aiComments, "comments", 0x8000, false, true);
    make(aiString, "string", 0xFF, false, false);
    make(aiIdentifier, "ident", clNone, false, false);
}

// Any index outside 0 to aiCount-1, negative ones included, gives nullptr instead of touching the
// array.
TSynHighlighterAttributes *TSynOctaveHlFoldBase::Attribute(int index)
{
    return index >= 0 && index < aiCount ? &FAttributes[index] : nullptr;
}

const TSynHighlighterAttributes *TSynOctaveHlFoldBase::Attribute(int index) const
{
    return index >= 0 && index < aiCount ? &FAttributes[index] : nullptr;
}

// Compares addresses, so only pointers into this object's own array are found; an equal attribute
// stored elsewhere gives -1.
int TSynOctaveHlFoldBase::AttributeIndex(const TSynHighlighterAttributes *attr) const
{
    for (int i = 0; i < aiCount; ++i)
        if (attr == &FAttributes[i])
            return i;
    return -1;
}

// This numbering is not the TAttrIndex order: 0 is comments here but keywords there, so the two
// must not be mixed.
TSynHighlighterAttributes *TSynOctaveHlFoldBase::GetDefaultAttribute(int index)
{
    switch (index) {
    case 0: return CommentsAttri();
    case 1: return IdentifierAttri();
    case 2: return KeywordsAttri();
    case 3: return StringAttri();
    default: return nullptr;
    }
}

bool TSynOctaveHlFoldBase::IsKeyword(QStringView word)
{
    // The comparator says whether keyword a sorts before word b using QStringView's case-sensitive
    // compare, so lower_bound stops at the first keyword not before the word. "_" sorts before the
    // letters, which is why "end_try_catch" and "end_unwind_protect" come before "endclassdef" in
    // the list.
    const auto less = [](QLatin1String a, QStringView b) { return QStringView(b).compare(a) > 0; };
    const auto *it = std::lower_bound(std::begin(kKeywords), std::end(kKeywords), word, less);
    // lower_bound only finds a position; the equality test rejects words such as "ends" that land
    // between two keywords.
    return it != std::end(kKeywords) && word == *it;
}

// A line that does not continue drops both the brackets and the string, whatever is passed.
void TSynOctaveHlFoldBase::SetLineBefore(bool continued, int openBrackets, bool inString)
{
    FContinued = continued;
    FBracketDepth = continued ? openBrackets : 0;
    FEndsInString = continued && inString;
}

void TSynOctaveHlFoldBase::SetLine(const QString &text)
{
    FLine = text;
    FRun = 0;
    FTokenStart = 0;
    FTokenType = ttNone;
    // Carried brackets survive only into a continued line; any other line starts at depth zero.
    if (!FContinued)
        FBracketDepth = 0;
    // The previous line's open string becomes this line's first token, and both flags are cleared
    // so that this line sets them again only if it hands something on.
    FStartsInString = FEndsInString;
    FContinued = FEndsInString = false;
    FCommentFrom = -1;
    // Scans the first token. In a subclass this is the overriding Next, so fold changes of the
    // first token already happen inside SetLine.
    Next();
}

void TSynOctaveHlFoldBase::ScanQuoted(QChar quote)
{
    const QChar *s = FLine.constData();
    const int n = int(FLine.size());
    // In double quotes a backslash escapes the next character, and a lone
    // one at the line's end goes on with the string in the next line.
    const bool escapes = quote == QLatin1Char('"');
    bool goesOn = false;
    while (FRun < n && s[FRun] != quote) {
        if (escapes && s[FRun] == QLatin1Char('\\')) {
            // Recomputed at each backslash, so only a backslash that is the line's last character
            // counts, and never on a block-comment line.
            goesOn = FRun + 1 == n && !FNoCode;
            FRun = std::min(FRun + 2, n);
        } else {
            ++FRun;
        }
    }
    if (goesOn) {
        // The string runs to the line end and is handed on through FEndsInString; FContinued lets
        // the next SetLine keep the brackets as well.
        FTokenType = ttString;
        FContinued = FEndsInString = true;
        return;
    }
    // A lone quote at the end of the line counts as a string.
    FTokenType = FRun < n || (FRun - FTokenStart == 1 && s[FTokenStart] == quote) ? ttString : ttOpenString;
    // Takes the closing quote into the token.
    if (FRun < n)
        ++FRun;
}

void TSynOctaveHlFoldBase::Next()
{
    // The token just passed counts for the brackets of the ones after it;
    // comments and strings hold no brackets.
    if (FTokenType == ttSymbol && !FNoCode) {
        const QChar c = FLine[FTokenStart];
        if (c == QLatin1Char('(') || c == QLatin1Char('{'))
            ++FBracketDepth;
        else if ((c == QLatin1Char(')') || c == QLatin1Char('}')) && FBracketDepth > 0)
            --FBracketDepth;
    }
    FTokenStart = FRun;
    const int n = int(FLine.size());
    // Past the end, FTokenStart equals the length, which is what GetEol tests.
    if (FRun >= n) {
        FTokenType = ttNone;
        return;
    }
    const QChar *s = FLine.constData();
    const QChar c = s[FRun];
    // Only a line's first token can go on with a string; it is scanned as double-quoted, with no
    // opening quote.
    if (FStartsInString) {
        FStartsInString = false;
        ScanQuoted(QLatin1Char('"'));
    } else if (FCommentFrom >= 0 && FRun >= FCommentFrom) {
        FTokenType = ttComment;
        FRun = n;
    } else if (IsSymbol(c)) {
        FTokenType = ttSymbol;
        ++FRun;
        // Skipped while the line is a block comment, and after a "..." has already marked the rest
        // of the line as comment.
        if (!FNoCode && FCommentFrom < 0)
            MarkContinuation(c);
    } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
        FTokenType = ttBlank;
        while (FRun < n && s[FRun].unicode() < 33)
            ++FRun;
    } else if (c == QLatin1Char('%') || c == QLatin1Char('#')) {
        FTokenType = ttComment;
        // A run of quotes after a value becomes one transpose token, which gets the identifier
        // attribute.
        FRun = n;
    } else if (c == QLatin1Char('\'') && FRun > 0 && EndsValue(s[FRun - 1])) {
        // x(1)', c{2}', [a b]', a.': transposes, however many, not a string.
        FTokenType = ttTranspose;
        while (FRun < n && s[FRun] == QLatin1Char('\''))
            ++FRun;
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
        ++FRun;
        ScanQuoted(c);
    } else {
        // A word right after "." is a field name (q.end, s.if).
        FTokenType = FTokenStart > 0 && s[FTokenStart - 1] == QLatin1Char('.') ? ttField : ttWord;
        ++FRun;
        // A word ends only at a blank, a tab or a symbol, so quotes, "%", "#" and "@" stay inside
        // it: "x'" is one word.
        while (FRun < n && s[FRun] != QLatin1Char(' ') && s[FRun] != QLatin1Char('\t')
               && !IsSymbol(s[FRun]))
            ++FRun;
    }
}

void TSynOctaveHlFoldBase::MarkContinuation(QChar symbol)
{
    const QChar *s = FLine.constData();
    const int n = int(FLine.size());
    // FRun is already past the symbol, so the first dot of "..." is what triggers this. Example:
    // in "x = 1 ... note" the first dot is at 6, FRun is 7 and FCommentFrom becomes 9, so " note"
    // is one comment token.
    if (symbol == QLatin1Char('.') && FRun + 1 < n && s[FRun] == QLatin1Char('.') && s[FRun + 1] == QLatin1Char('.')) {
        // The dots stay symbols; what follows them is a comment.
        FCommentFrom = FRun + 2;
        FContinued = true;
    } else if (symbol == QLatin1Char('\\')) {
        // Only blanks or a comment after it: a continuation (Octave 7 still
        // takes it, warning), else a left division.
        int i = FRun;
        // Skips code points below 33 to find what follows the backslash.
        while (i < n && IsBlankOrControl(s[i]))
            ++i;
        if (i == n || s[i] == QLatin1Char('%') || s[i] == QLatin1Char('#'))
            FContinued = true;
    }
}

void TSynOctaveHlFoldBase::GetTokenEx(const QChar *&tokenStart, int &tokenLength) const
{
    // A pointer into FLine, usable only while FLine is unchanged.
    tokenStart = FLine.constData() + FTokenStart;
    tokenLength = FRun - FTokenStart;
}

bool TSynOctaveHlFoldBase::EndIsIndex() const
{
    // The depth counts "(" and "{" passed before this token, so in "x(end)" and "c{end}" it is at
    // least one; "[" is never counted.
    if (FBracketDepth > 0)
        return true;
    // Otherwise a ")" or "}" after the blanks still marks an index whose opening bracket lies on
    // an earlier line that handed no brackets on.
    int i = FRun;
    while (i < FLine.size() && FLine[i].unicode() <= 32)
        ++i;
    return i < FLine.size() && (FLine[i] == QLatin1Char(')') || FLine[i] == QLatin1Char('}'));
}

int TSynOctaveHlFoldBase::PlainAttribute() const
{
    switch (FTokenType) {
    case ttComment:
        return aiComments;
    case ttString:
        return aiString;
    case ttWord:
        // "end" used as an index, as in x(end), is shown as an identifier; every other
        // case-sensitive keyword match is a keyword.
        if (IsKeyword(Token()) && !(Token() == QLatin1String("end") && EndIsIndex()))
            return aiKeywords;
        return aiIdentifier;
    default:
        // Symbols, blanks, transposes, field names and open strings all take the identifier
        // attribute.
        return aiIdentifier;
    }
}

TSynHighlighterAttributes *TSynOctaveHlFoldBase::GetTokenAttribute()
{
    // Always one of this object's four attributes, which GetTokenKind relies on.
    return &FAttributes[PlainAttribute()];
}

int TSynOctaveHlFoldBase::GetTokenKind()
{
    // Goes through the attribute actually returned, so a subclass that turns a block-comment
    // line's tokens into comments also reports tkComment.
    switch (AttributeIndex(GetTokenAttribute())) {
    case aiKeywords: return tkKeyword;
    case aiComments: return tkComment;
    case aiString: return tkString;
    case aiIdentifier: return tkIdentifier;
    default: return tkNone;
    }
}

// ---- Block comments -----------------------------------------------------------

void TSynDemoHlContextFoldBase::SetLine(const QString &text)
{
    const QStringView t = Trimmed(text);
    // A line that goes on with a string opens and closes no block comment.
    const bool inString = EndsInString();
    FLineBlockChange = 0;
    if (!inString && (t == QLatin1String("%{") || t == QLatin1String("#{"))) {
        FLineBlockChange = 1;
        FLineIsComment = true;
        // Capped so the depth fits the range's comment bits.
        FCommentDepth = std::min(FCommentDepth + 1, int(TSynOctaveHlFold::MaxCommentDepth));
    } else if (!inString && (t == QLatin1String("%}") || t == QLatin1String("#}")) && FCommentDepth > 0) {
        FLineBlockChange = -1;
        FLineIsComment = true;
        --FCommentDepth;
    } else {
        FLineIsComment = FCommentDepth > 0;
    }
    // Set before the base SetLine scans the first token, so that token's brackets, continuations
    // and strings are already ignored.
    FNoCode = FLineIsComment;
    TSynOctaveHlFoldBase::SetLine(text);
}

TSynHighlighterAttributes *TSynDemoHlContextFoldBase::GetTokenAttribute()
{
    if (FLineIsComment)
        return CommentsAttri();
    return TSynOctaveHlFoldBase::GetTokenAttribute();
}

// ---- Fold blocks ----------------------------------------------------------------

void TSynOctaveHlFold::SetLine(const QString &text)
{
    // Recorded before the base SetLine, because that call already scans the first token through
    // the overriding Next and may open or close a block.
    FLineStartDepth = FLineMinDepth = FFoldDepth;
    TSynDemoHlContextFoldBase::SetLine(text);
}

void TSynOctaveHlFold::OpenBlock()
{
    // Capped so the depth fits the range's fold bits; CloseBlock never goes below zero.
    if (FFoldDepth < MaxDepth)
        ++FFoldDepth;
}

void TSynOctaveHlFold::CloseBlock()
{
    if (FFoldDepth > 0)
        --FFoldDepth;
    // Keeping the lowest depth lets FoldLevelOfLine tell a line such as "end; if x" from one that
    // stays level.
    FLineMinDepth = std::min(FLineMinDepth, FFoldDepth);
}

void TSynOctaveHlFold::Next()
{
    TSynDemoHlContextFoldBase::Next();
    if (GetEol())
        return;
    // Marker lines fold like code blocks: each one adds or removes exactly one level.
    if (FLineBlockChange != 0) {
        // The marker is the line's one token that is not blank.
        const QStringView t = Token();
        // Blanks before the marker are separate tokens and fail this test, so only the marker
        // token changes the depth.
        if (!t.isEmpty() && (t.front() == QLatin1Char('%') || t.front() == QLatin1Char('#'))) {
            if (FLineBlockChange > 0)
                OpenBlock();
            else
                CloseBlock();
        }
        return;
    }
    // Inside a block comment no word folds; on a closing-marker line the branch above has already
    // returned.
    if (CommentDepth() > 0)
        return;
    if (FTokenType != ttWord)
        return; // comments, strings and field names never fold
    // Field names are ttField, so "s.end" or "q.if" never change the depth.
    const QStringView t = Token();
    if (OpensBlock(t))
        OpenBlock();
    else if (ClosesBlock(t) || (t == QLatin1String("end") && !EndIsIndex()))
        CloseBlock();
}

namespace {
constexpr int kBracketShift = 10;
constexpr int kInString = 0x8000;
constexpr int kFoldShift = 16;
} // namespace

int TSynOctaveHlFold::GetRange() const
{
    int handedOn = 0;
    if (Continued())
        handedOn = (std::min(OpenBrackets(), MaxCarriedBrackets) << kBracketShift) | (EndsInString() ? kInString : 0);
    // Example: one block comment, a continued line with 2 open brackets and no string, and 3 fold
    // blocks give 1 | 2048 | 196608 = 198657.
    return CommentDepth() | handedOn | (FFoldDepth << kFoldShift);
}

void TSynOctaveHlFold::SetRange(int range)
{
    SetCommentDepth(range & MaxCommentDepth);
    const int brackets = (range >> kBracketShift) & MaxCarriedBrackets;
    const bool inString = (range & kInString) != 0;
    // A range with no brackets and no string restores as not continued, which has the same effect,
    // since only those two carry over into the next line.
    SetLineBefore(brackets > 0 || inString, brackets, inString);
    FFoldDepth = (range >> kFoldShift) & MaxDepth;
    // The line-start and minimum depths start from the restored depth, ready for SetLine.
    FLineStartDepth = FLineMinDepth = FFoldDepth;
}

void TSynOctaveHlFold::ResetRange()
{
    SetRange(0);
}

void ApplyHighlighterSettings(TSynOctaveHlFold &hl)
{
    // Underline and strikeout are always cleared; only colour, bold and italic come from the
    // settings.
    const auto set = [](TSynHighlighterAttributes *a, int color, bool bold, bool italic) {
        a->Foreground = color;
        a->Bold = bold;
        a->Italic = italic;
        a->Underline = a->StrikeOut = false;
    };
    set(hl.KeywordsAttri(), KeywordsColor, KeywordsBold, KeywordsItal);
    set(hl.StringAttri(), StringColor, StringBold, StringItal);
    set(hl.CommentsAttri(), CommentColor, CommentBold, CommentItal);
    set(hl.IdentifierAttri(), IdentifierColor, IdentifierBold, IdentifierItal);
}

int FoldLevelOfLine(int startDepth, int minDepth, int endDepth)
{
    // The depth is clamped so the level stays within the number mask, at most 0xBFF blocks above
    // the base.
    const auto level = [](int depth) { return kFoldLevelBase + std::min(depth, kFoldLevelNumberMask - kFoldLevelBase); };
    // Example: at depth 1, "end; if x" drops to 0 and returns to 1, so it is a header at level(0),
    // giving 0x2400; a line at depth 2 that changes nothing gets 0x402.
    if (endDepth > minDepth)
        return level(minDepth) | kFoldLevelHeader;
    return level(startDepth);
}

int ScanOctaveLine(TSynOctaveHlFold &hl, const QString &text, int range, QVector<TOctaveToken> &tokens)
{
    tokens.clear();
    // SetRange must come before SetLine, which takes the carried brackets, string and depths from
    // it.
    hl.SetRange(range);
    hl.SetLine(text);
    while (!hl.GetEol()) {
        const QChar *start;
        int length;
        hl.GetTokenEx(start, length);
        // Every token is kept, blanks and symbols included, with its column and attribute index.
        tokens.append({hl.GetTokenPos(), length, hl.AttributeIndex(hl.GetTokenAttribute())});
        hl.Next();
    }
    // This range is what the next line's call should be given.
    return hl.GetRange();
}
