// Puts the console's token scanner on a QsciScintilla: one style per
// scanner attribute (the style number is the attribute's position in the
// list), text styled line by line as the editor asks for it.
#pragma once

#include "core/gui/attributelexer.h"

#include "core/consolehighlighter.h"

class TConsoleLexer : public TAttributeLexer
{
    Q_OBJECT
public:
    explicit TConsoleLexer(QObject *parent = nullptr);

    // The scanner whose attributes decide the styles (ApplyAttributes after
    // changing one).
    TSynDemoHl &Highlighter() { return FHighlighter; }
    const TSynDemoHl &Highlighter() const { return FHighlighter; }

    const char *language() const override;

    // Restyles whole lines from the one holding start through the one
    // holding end - 1. Each line keeps in its line state whether it ends
    // inside a block comment, so styling can begin at any line.
    void styleText(int start, int end) override;

    // Line state bits.
    enum { lsInsidePercentBlock = 1, lsInsideHashBlock = 2 };

protected:
    const TSynHighlighterAttributes *StyleAttribute(int style) const override
    {
        return FHighlighter.Attribute(style);
    }
    int StyleCount() const override { return FHighlighter.AttrCount(); }

private:
    TSynDemoHl FHighlighter;
};
