#include "core/gui/consolelexer.h"
#include "core/gui/qtcolor.h"

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QVector>

#include <algorithm>

namespace {

bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at p (at most n bytes), or 0.
int SequenceLength(const unsigned char *p, int n, char32_t &cp)
{
    const unsigned char b = p[0];
    int len;
    char32_t min;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2; cp = b & 0x1F; min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3; cp = b & 0x0F; min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4; cp = b & 0x07; min = 0x10000;
    } else {
        return 0;
    }
    if (len > n)
        return 0;
    for (int i = 1; i < len; ++i) {
        if (!IsContinuation(p[i]))
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

// Decodes one line of the document's bytes. offsets[i] is the byte where
// character i begins, offsets[size] the line's byte length, so every token
// maps back onto the bytes Scintilla styles. Bytes that are not valid UTF-8
// become one U+FFFD each.
void DecodeLine(const char *bytes, int n, bool utf8, QString &text, QVector<int> &offsets)
{
    text.clear();
    offsets.clear();
    text.reserve(n);
    offsets.reserve(n + 1);
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    int i = 0;
    while (i < n) {
        if (!utf8 || p[i] < 0x80) {
            offsets.append(i);
            text.append(QChar(char16_t(p[i])));
            ++i;
            continue;
        }
        char32_t cp = 0;
        const int len = SequenceLength(p + i, n - i, cp);
        if (len == 0) {
            offsets.append(i);
            text.append(QChar(QChar::ReplacementCharacter));
            ++i;
        } else if (QChar::requiresSurrogates(cp)) {
            offsets.append(i);
            offsets.append(i + len);
            text.append(QChar(QChar::highSurrogate(cp)));
            text.append(QChar(QChar::lowSurrogate(cp)));
            i += len;
        } else {
            offsets.append(i);
            text.append(QChar(char16_t(cp)));
            i += len;
        }
    }
    offsets.append(n);
}

} // namespace

TConsoleLexer::TConsoleLexer(QObject *parent)
    : QsciLexerCustom(parent)
{
}

const char *TConsoleLexer::language() const
{
    return "Console";
}

QString TConsoleLexer::description(int style) const
{
    const TSynHighlighterAttributes *a = FHighlighter.Attribute(style);
    return a ? a->Name : QString();
}

QColor TConsoleLexer::color(int style) const
{
    const TSynHighlighterAttributes *a = FHighlighter.Attribute(style);
    if (a && a->Foreground != clNone && a->Foreground != clDefault)
        return TColorToQColor(a->Foreground);
    return defaultColor();
}

QColor TConsoleLexer::paper(int style) const
{
    const TSynHighlighterAttributes *a = FHighlighter.Attribute(style);
    if (a && a->Background != clNone && a->Background != clDefault)
        return TColorToQColor(a->Background);
    return defaultPaper();
}

QFont TConsoleLexer::font(int style) const
{
    QFont f = defaultFont();
    if (const TSynHighlighterAttributes *a = FHighlighter.Attribute(style)) {
        f.setBold(a->Bold);
        f.setItalic(a->Italic);
        f.setUnderline(a->Underline);
        f.setStrikeOut(a->StrikeOut);
    }
    return f;
}

void TConsoleLexer::ApplyAttributes()
{
    const auto apply = [this](int style) {
        emit colorChanged(color(style), style);
        emit paperChanged(paper(style), style);
        emit fontChanged(font(style), style);
    };
    apply(QsciScintillaBase::STYLE_DEFAULT);
    for (int s = 0; s < FHighlighter.AttrCount(); ++s)
        apply(s);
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

    const int firstLine = int(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
    const int lastLine = int(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, end - 1));
    const int lineCount = int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
    const int from = int(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, firstLine));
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
        while (!hl.GetEol()) {
            const int style = hl.AttributeIndex(hl.GetTokenAttribute());
            const QChar *tokenText;
            int tokenLength;
            hl.GetTokenEx(tokenText, tokenLength);
            const int pos = hl.GetTokenPos();
            const int b0 = offsets[pos];
            const int b1 = offsets[std::min<int>(pos + tokenLength, text.size())];
            std::fill(styles.begin() + lineStart + b0, styles.begin() + lineStart + b1,
                      char(style));
            hl.Next();
        }

        state = (hl.InsidePercentBlock() ? lsInsidePercentBlock : 0)
              | (hl.InsideHashBlock() ? lsInsideHashBlock : 0);
        ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(line),
                          static_cast<long>(state));
    }

    startStyling(from);
    ed->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, uintptr_t(styles.size()),
                      styles.constData());
}
