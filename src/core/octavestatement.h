// Which lines make one top-level statement for Octave: a block (for,
// while, if, switch, do, try, unwind_protect, function ... to its end), a
// bracket left open, a line continued with "..." or a block comment keep
// the statement open; Octave answers it with one prompt once it is whole.
// Scanned with the Octave scanner the editor highlights with.
#pragma once

#include "core/octavehighlighter.h"

#include <QString>
#include <QVector>

class TOctaveStatement
{
public:
    // Adds the statement's next line.
    void AddLine(const QString &line);
    // Nothing is left open: Octave runs the lines as they are.
    bool Complete() const;
    bool IsEmpty() const { return m_lines == 0; }
    // The statement calls keyboard itself, so a keyboard prompt after it is
    // Octave's own even with no stop reported.
    bool CallsKeyboard() const { return m_callsKeyboard; }
    void Clear();

private:
    TSynOctaveHlFold m_scanner;
    QVector<TOctaveToken> m_tokens;
    int m_range = 0;
    int m_foldDepth = 0;
    int m_commentDepth = 0;
    int m_brackets = 0;
    bool m_continued = false;
    bool m_callsKeyboard = false;
    int m_lines = 0;
};
