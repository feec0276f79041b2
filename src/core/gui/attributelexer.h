// A QScintilla lexer whose styles are the attributes of a token scanner:
// style n looks like the scanner's attribute n.
#pragma once

#include <Qsci/qscilexercustom.h>

#include <QByteArray>
#include <QString>
#include <QVector>
#include <algorithm>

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

// Writes the style of every token of one decoded line into the styling
// bytes: the scanner has the line set; offsets map its characters to bytes
// from lineStart (DecodeLine).
template<typename Scanner>
void StyleScannedLine(Scanner &hl, const QString &text, const QVector<int> &offsets, QByteArray &styles,
                      int lineStart)
{
    while (!hl.GetEol()) {
        const int style = hl.AttributeIndex(hl.GetTokenAttribute());
        const QChar *tokenText;
        int tokenLength;
        hl.GetTokenEx(tokenText, tokenLength);
        const int pos = hl.GetTokenPos();
        const int b0 = offsets[pos];
        const int b1 = offsets[std::min<int>(pos + tokenLength, int(text.size()))];
        std::fill(styles.begin() + lineStart + b0, styles.begin() + lineStart + b1, char(style));
        hl.Next();
    }
}
