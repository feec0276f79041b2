// The numbered Octave command templates, and the small helpers that keep
// outside names from breaking the commands built from them.
#pragma once

#include <QString>

// The template of id (-1 to 46), printf-style (%s a string, %d an integer).
// An id outside the table gives an empty text.
QString GetOctaveCommand(int id);

// s with every single quote doubled, ready to stand between single quotes
// in an Octave command.
QString QuoteOctaveString(const QString &s);

// True when s holds a line feed or a carriage return: such a name would
// split a command into two input lines, so it must never be sent.
bool HasLineBreak(const QString &s);

// True for a valid Octave variable name (a letter or underscore, then
// letters, digits and underscores). Variable names go into commands bare,
// and names from a data file or a reply are outside input.
bool IsOctaveIdentifier(const QString &name);
