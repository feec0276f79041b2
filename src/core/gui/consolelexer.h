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

    // QScintilla measures every character of a line it shows, each time the
    // line changes, and a line can hold millions (one disp of a long
    // vector): a line is scanned and shown up to this many characters. The
    // rest stays in the text, copied, found and exported with it, in a
    // style of no width (HiddenStyle).
    static constexpr int ShownChars = 50000;
    static constexpr int HiddenStyle = TSynDemoHl::aiCount;
    // From this byte of a line on, whatever its characters, all is hidden.
    static constexpr int HiddenFromByte = 4 * ShownChars + 4; // a character takes at most four bytes

protected:
    const TSynHighlighterAttributes *StyleAttribute(int style) const override
    {
        return FHighlighter.Attribute(style);
    }
    int StyleCount() const override { return FHighlighter.AttrCount(); }

private:
    TSynDemoHl FHighlighter;
};
