// Puts the console's token scanner on a QsciScintilla: one style per
// scanner attribute (the style number is the attribute's position in the
// list), text styled line by line as the editor asks for it.
#pragma once

#include "core/gui/attributelexer.h"

#include "core/consolehighlighter.h"
#include "core/consolestore.h"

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

    // A line is scanned up to the length the console draws; anything after
    // it (a long line typed, the whole text of an export) is plain text.
    static constexpr int ShownChars = TConsoleStore::ShownChars;
    // From this byte of a line on, whatever its characters, nothing is scanned.
    static constexpr int ScannedToByte = 4 * ShownChars + 4; // a character takes at most four bytes

protected:
    const TSynHighlighterAttributes *StyleAttribute(int style) const override
    {
        return FHighlighter.Attribute(style);
    }
    int StyleCount() const override { return FHighlighter.AttrCount(); }

private:
    TSynDemoHl FHighlighter;
};
