// Puts the shared Octave scanner on one QsciScintilla: one style per
// scanner attribute, the scanner's range kept in each line's state and its
// fold blocks turned into Scintilla fold levels.
#pragma once

#include "core/gui/attributelexer.h"

class QsciScintilla;
class TSynOctaveHlFold;

class TOctaveLexer : public TAttributeLexer
{
    Q_OBJECT
public:
    // The scanner is shared by every editor and outlives its lexers.
    explicit TOctaveLexer(TSynOctaveHlFold *highlighter, QObject *parent = nullptr);

    TSynOctaveHlFold *Highlighter() const { return FHighlighter; }

    const char *language() const override;

    // Restyles whole lines from the one holding start through the one
    // holding end - 1, starting from the state the line before keeps.
    void styleText(int start, int end) override;

    // Restyles the line holding position right away when the lines above
    // it are styled. Called on each edit: Scintilla lays out the caret's
    // line as soon as the edit is made, and a layout made before the new
    // text's styles is made once more when they come, which on a line of
    // megabytes costs seconds.
    void StyleEditedLine(int position);

protected:
    const TSynHighlighterAttributes *StyleAttribute(int style) const override;
    int StyleCount() const override;

private:
    TSynOctaveHlFold *FHighlighter;
};

// The fold margin of a script editor: 15 pixels, Scintilla's fold levels,
// its background and lines in the given colours.
void SetupFoldMargin(QsciScintilla *editor, const QColor &background, const QColor &lines);
// Styles the whole text (styling is lazy) and folds or unfolds every block.
void FoldAllBlocks(QsciScintilla *editor, bool fold);
