// Styles of a lexer taken from its scanner's attributes.
#include "core/gui/attributelexer.h"

#include "core/consolehighlighter.h"
#include "core/gui/qtcolor.h"

#include <Qsci/qsciscintillabase.h>

QString TAttributeLexer::description(int style) const
{
    const TSynHighlighterAttributes *a = StyleAttribute(style);
    return a ? a->Name : QString();
}

QColor TAttributeLexer::color(int style) const
{
    const TSynHighlighterAttributes *a = StyleAttribute(style);
    // clNone and clDefault both mean the attribute sets no colour, so the lexer's default is used;
    // a style with no attribute falls back the same way.
    if (a && a->Foreground != clNone && a->Foreground != clDefault)
        return TColorToQColor(a->Foreground);
    return defaultColor();
}

QColor TAttributeLexer::paper(int style) const
{
    const TSynHighlighterAttributes *a = StyleAttribute(style);
    if (a && a->Background != clNone && a->Background != clDefault)
        return TColorToQColor(a->Background);
    return defaultPaper();
}

QFont TAttributeLexer::font(int style) const
{
    // Starts from the default font so only the four style flags come from the attribute, while
    // family and size stay the lexer's.
    QFont f = defaultFont();
    if (const TSynHighlighterAttributes *a = StyleAttribute(style)) {
        f.setBold(a->Bold);
        f.setItalic(a->Italic);
        f.setUnderline(a->Underline);
        f.setStrikeOut(a->StrikeOut);
    }
    return f;
}

void TAttributeLexer::ApplyAttributes()
{
    const auto apply = [this](int style) {
        emit colorChanged(color(style), style);
        emit paperChanged(paper(style), style);
        emit fontChanged(font(style), style);
    };
    // STYLE_DEFAULT is pushed first, then styles 0 to StyleCount()-1, each emitting colour, paper
    // and font so the attached editor restyles them.
    apply(QsciScintillaBase::STYLE_DEFAULT);
    for (int s = 0; s < StyleCount(); ++s)
        apply(s);
}
