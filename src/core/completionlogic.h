// Name and history completion without widgets: the fixed table of Octave
// names, the candidates, the word left of the caret and the filtering.
#pragma once

#include "core/globalvariables.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

// The fixed table of Octave function and variable names (460, in order).
const QStringList &OctaveFunctionNames();

// Name completion's candidates, in this order, each name once (where it
// first comes): the workspace variables, the fixed table, the snapshot's
// extra names.
QStringList NameCompletionCandidates(const QVector<TVariable> &variables, const QStringList &completionNames);

// True for the characters a word is made of (letters, digits, underscore).
bool IsCompletionWordChar(QChar c);

// The part of the word that ends at the caret: the completion inserts
// after the caret, so only what lies left of it is the typed word.
QString WordBeforeCaret(const QString &textBeforeCaret);

// The candidates that begin with the filter, case ignored, in their order;
// all of them for an empty filter.
QStringList FilterCompletionCandidates(const QStringList &candidates, const QString &filter);

// What the chosen name adds after the typed word: the name without its
// first typedLength characters. Empty when nothing was chosen.
QString CompletionRemainder(const QString &chosen, int typedLength);

// The filter after Backspace or Delete: one character less, but never
// shorter than the word typed in the editor.
QString ShortenedFilter(const QString &filter, int typedLength);

// The row that Enter or a double click chooses: the selected one, or the
// only one listed when none is selected; -1 for no choice.
int ChosenCompletionRow(int listedCount, int selectedRow);

// Where the pop-up of the given size goes: at the caret point, or moved up
// by its own height when its bottom plus 20 pixels would pass the bottom of
// the screen under the caret.
QPoint CompletionPopupPosition(const QPoint &point, const QSize &size, const QRect &screen);
