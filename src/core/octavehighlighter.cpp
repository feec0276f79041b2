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
    return c == QLatin1Char(')') || c == QLatin1Char('}') || c == QLatin1Char(']') || c == QLatin1Char('.');
}

bool IsBlankOrControl(QChar c)
{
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
static_assert(std::size(kKeywords) == 42, "the keyword list");

// Views with their lengths known when compiled: asked for every word.
constexpr QStringView kOpeners[] = {u"function", u"for", u"if", u"while", u"do", u"switch", u"try", u"parfor",
                                    u"unwind_protect"};
constexpr QStringView kClosers[] = {u"endswitch", u"endparfor", u"endfor", u"endfunction", u"end_try_catch",
                                    u"until", u"endif", u"end_unwind_protect", u"endwhile"};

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
    auto make = [this](int i, const char *name, int fg, bool bold, bool italic) {
        TSynHighlighterAttributes &a = FAttributes[i];
        a.Name = a.StoredName = QString::fromLatin1(name);
        a.Foreground = fg;
        a.Bold = bold;
        a.Italic = italic;
    };
    make(aiKeywords, "keywords", 0xFF0000, true, false);
    make(aiComments, "comments", 0x8000, false, true);
    make(aiString, "string", 0xFF, false, false);
    make(aiIdentifier, "ident", clNone, false, false);
}

TSynHighlighterAttributes *TSynOctaveHlFoldBase::Attribute(int index)
{
    return index >= 0 && index < aiCount ? &FAttributes[index] : nullptr;
}

const TSynHighlighterAttributes *TSynOctaveHlFoldBase::Attribute(int index) const
{
    return index >= 0 && index < aiCount ? &FAttributes[index] : nullptr;
}

int TSynOctaveHlFoldBase::AttributeIndex(const TSynHighlighterAttributes *attr) const
{
    for (int i = 0; i < aiCount; ++i)
        if (attr == &FAttributes[i])
            return i;
    return -1;
}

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
    const auto less = [](QLatin1String a, QStringView b) { return QStringView(b).compare(a) > 0; };
    const auto *it = std::lower_bound(std::begin(kKeywords), std::end(kKeywords), word, less);
    return it != std::end(kKeywords) && word == *it;
}

void TSynOctaveHlFoldBase::SetLine(const QString &text)
{
    FLine = text;
    FRun = 0;
    FTokenStart = 0;
    FTokenType = ttNone;
    FBracketDepth = 0;
    Next();
}

void TSynOctaveHlFoldBase::Next()
{
    // The token just passed counts for the brackets of the ones after it;
    // comments and strings hold no brackets.
    if (FTokenType == ttSymbol) {
        const QChar c = FLine[FTokenStart];
        if (c == QLatin1Char('(') || c == QLatin1Char('{'))
            ++FBracketDepth;
        else if ((c == QLatin1Char(')') || c == QLatin1Char('}')) && FBracketDepth > 0)
            --FBracketDepth;
    }
    FTokenStart = FRun;
    const int n = int(FLine.size());
    if (FRun >= n)
        return;
    const QChar *s = FLine.constData();
    const QChar c = s[FRun];
    if (IsSymbol(c)) {
        FTokenType = ttSymbol;
        ++FRun;
    } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
        FTokenType = ttBlank;
        while (FRun < n && s[FRun].unicode() < 33)
            ++FRun;
    } else if (c == QLatin1Char('%') || c == QLatin1Char('#')) {
        FTokenType = ttComment;
        FRun = n;
    } else if (c == QLatin1Char('\'') && FRun > 0 && EndsValue(s[FRun - 1])) {
        // x(1)', c{2}', [a b]', a.': transposes, however many, not a string.
        FTokenType = ttTranspose;
        while (FRun < n && s[FRun] == QLatin1Char('\''))
            ++FRun;
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
        // In double quotes a backslash escapes the next character.
        const bool escapes = c == QLatin1Char('"');
        ++FRun;
        while (FRun < n && s[FRun] != c)
            FRun += escapes && s[FRun] == QLatin1Char('\\') && FRun + 1 < n ? 2 : 1;
        // A lone quote at the end of the line counts as a string.
        FTokenType = FRun < n || FRun - FTokenStart == 1 ? ttString : ttOpenString;
        if (FRun < n)
            ++FRun;
    } else {
        // A word right after "." is a field name (q.end, s.if).
        FTokenType = FTokenStart > 0 && s[FTokenStart - 1] == QLatin1Char('.') ? ttField : ttWord;
        ++FRun;
        while (FRun < n && s[FRun] != QLatin1Char(' ') && s[FRun] != QLatin1Char('\t')
               && !IsSymbol(s[FRun]))
            ++FRun;
    }
}

void TSynOctaveHlFoldBase::GetTokenEx(const QChar *&tokenStart, int &tokenLength) const
{
    tokenStart = FLine.constData() + FTokenStart;
    tokenLength = FRun - FTokenStart;
}

bool TSynOctaveHlFoldBase::EndIsIndex() const
{
    if (FBracketDepth > 0)
        return true;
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
        if (IsKeyword(Token()) && !(Token() == QLatin1String("end") && EndIsIndex()))
            return aiKeywords;
        return aiIdentifier;
    default:
        return aiIdentifier;
    }
}

TSynHighlighterAttributes *TSynOctaveHlFoldBase::GetTokenAttribute()
{
    return &FAttributes[PlainAttribute()];
}

int TSynOctaveHlFoldBase::GetTokenKind()
{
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
    FLineBlockChange = 0;
    if (t == QLatin1String("%{") || t == QLatin1String("#{")) {
        FLineBlockChange = 1;
        FLineIsComment = true;
        FCommentDepth = std::min(FCommentDepth + 1, int(TSynOctaveHlFold::MaxDepth));
    } else if ((t == QLatin1String("%}") || t == QLatin1String("#}")) && FCommentDepth > 0) {
        FLineBlockChange = -1;
        FLineIsComment = true;
        --FCommentDepth;
    } else {
        FLineIsComment = FCommentDepth > 0;
    }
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
    FLineStartDepth = FLineMinDepth = FFoldDepth;
    TSynDemoHlContextFoldBase::SetLine(text);
}

void TSynOctaveHlFold::OpenBlock()
{
    if (FFoldDepth < MaxDepth)
        ++FFoldDepth;
}

void TSynOctaveHlFold::CloseBlock()
{
    if (FFoldDepth > 0)
        --FFoldDepth;
    FLineMinDepth = std::min(FLineMinDepth, FFoldDepth);
}

void TSynOctaveHlFold::Next()
{
    TSynDemoHlContextFoldBase::Next();
    if (GetEol())
        return;
    if (FLineBlockChange != 0) {
        // The marker is the line's one token that is not blank.
        const QStringView t = Token();
        if (!t.isEmpty() && (t.front() == QLatin1Char('%') || t.front() == QLatin1Char('#'))) {
            if (FLineBlockChange > 0)
                OpenBlock();
            else
                CloseBlock();
        }
        return;
    }
    if (CommentDepth() > 0)
        return;
    if (FTokenType != ttWord)
        return; // comments, strings and field names never fold
    const QStringView t = Token();
    if (OpensBlock(t))
        OpenBlock();
    else if (ClosesBlock(t) || (t == QLatin1String("end") && !EndIsIndex()))
        CloseBlock();
}

int TSynOctaveHlFold::GetRange() const
{
    return CommentDepth() | (FFoldDepth << 16);
}

void TSynOctaveHlFold::SetRange(int range)
{
    SetCommentDepth(range & MaxDepth);
    FFoldDepth = (range >> 16) & MaxDepth;
    FLineStartDepth = FLineMinDepth = FFoldDepth;
}

void TSynOctaveHlFold::ResetRange()
{
    SetRange(0);
}

void ApplyHighlighterSettings(TSynOctaveHlFold &hl)
{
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
    const auto level = [](int depth) { return kFoldLevelBase + std::min(depth, kFoldLevelNumberMask - kFoldLevelBase); };
    if (endDepth > minDepth)
        return level(minDepth) | kFoldLevelHeader;
    return level(startDepth);
}

int ScanOctaveLine(TSynOctaveHlFold &hl, const QString &text, int range, QVector<TOctaveToken> &tokens)
{
    tokens.clear();
    hl.SetRange(range);
    hl.SetLine(text);
    while (!hl.GetEol()) {
        const QChar *start;
        int length;
        hl.GetTokenEx(start, length);
        tokens.append({hl.GetTokenPos(), length, hl.AttributeIndex(hl.GetTokenAttribute())});
        hl.Next();
    }
    return hl.GetRange();
}
