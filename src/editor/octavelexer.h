// Puts the shared Octave scanner on one QsciScintilla: one style per
// scanner attribute, the scanner's range kept in each line's state and its
// fold blocks turned into Scintilla fold levels.
#pragma once

#include <Qsci/qscilexercustom.h>

class QsciScintilla;
class TSynOctaveHlFold;

class TOctaveLexer : public QsciLexerCustom
{
    Q_OBJECT
public:
    // The scanner is shared by every editor and outlives its lexers.
    explicit TOctaveLexer(TSynOctaveHlFold *highlighter, QObject *parent = nullptr);

    TSynOctaveHlFold *Highlighter() const { return FHighlighter; }
    // Pushes every style's colours and font to the attached editor, after
    // an attribute or the default colour, paper or font changed.
    void ApplyAttributes();

    const char *language() const override;
    QString description(int style) const override;
    QColor color(int style) const override;
    QColor paper(int style) const override;
    QFont font(int style) const override;

    // Restyles whole lines from the one holding start through the one
    // holding end - 1, starting from the state the line before keeps.
    void styleText(int start, int end) override;

private:
    TSynOctaveHlFold *FHighlighter;
};

// The fold margin of a script editor: 15 pixels, Scintilla's fold levels,
// its background and lines in the given colours.
void SetupFoldMargin(QsciScintilla *editor, const QColor &background, const QColor &lines);
// Styles the whole text (styling is lazy) and folds or unfolds every block.
void FoldAllBlocks(QsciScintilla *editor, bool fold);
