// The numbered constant texts that commands, option words, file names and
// component names are built from. Callers name their entry by number, so
// the numbers never change.
#pragma once

#include <QString>

// The text of entry id (1 to 305), exactly as stored, blanks included.
// An id that holds no entry, or lies outside the table, gives an empty text.
QString GetString(int id);
