// A QScintilla lexer whose styles are the attributes of a token scanner:
// style n looks like the scanner's attribute n.
#pragma once

#include <Qsci/qscilexercustom.h>

struct TSynHighlighterAttributes;

class TAttributeLexer : public QsciLexerCustom
{
    Q_OBJECT
public:
    using QsciLexerCustom::QsciLexerCustom;

    // Pushes every style's colours and font to the attached editor. Call it
    // after changing an attribute, or the default colour, paper or font.
    void ApplyAttributes();

    QString description(int style) const override;
    // An attribute's own colour, or the lexer's default where it has none.
    QColor color(int style) const override;
    QColor paper(int style) const override;
    QFont font(int style) const override;

protected:
    // The attribute of a style, nullptr for none.
    virtual const TSynHighlighterAttributes *StyleAttribute(int style) const = 0;
    virtual int StyleCount() const = 0;
};
