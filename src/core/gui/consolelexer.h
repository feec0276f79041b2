// Puts the console's token scanner on a QsciScintilla: one style per
// scanner attribute (the style number is the attribute's position in the
// list), text styled line by line as the editor asks for it.
#pragma once

#include <Qsci/qscilexercustom.h>

#include "core/syn_console_highlighter.h"

class TConsoleLexer : public QsciLexerCustom
{
    Q_OBJECT
public:
    explicit TConsoleLexer(QObject *parent = nullptr);

    // The scanner whose attributes decide the styles. After changing an
    // attribute, or the default colour, paper or font, call ApplyAttributes.
    TSynDemoHl &Highlighter() { return FHighlighter; }
    const TSynDemoHl &Highlighter() const { return FHighlighter; }

    // Pushes every style's colours and font to the attached editor.
    void ApplyAttributes();

    const char *language() const override;
    QString description(int style) const override;
    // An attribute's own colour, or the lexer's default where it has none.
    QColor color(int style) const override;
    QColor paper(int style) const override;
    QFont font(int style) const override;

    // Restyles whole lines from the one holding start through the one
    // holding end - 1. Each line keeps in its line state whether it ends
    // inside a block comment, so styling can begin at any line.
    void styleText(int start, int end) override;

    // Line state bits.
    enum { lsInsidePercentBlock = 1, lsInsideHashBlock = 2 };

private:
    TSynDemoHl FHighlighter;
};
