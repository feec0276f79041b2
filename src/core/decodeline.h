// Decodes one line of an editor's bytes for a scanner and maps every
// character back to the byte it starts at, so that tokens found in the text
// style the right bytes.
#pragma once

#include <QString>
#include <QVector>

// offsets[i] is the byte where character i begins, offsets[size] the line's
// byte length. Bytes that are not valid UTF-8 become one U+FFFD each; with
// utf8 false every byte is one character.
void DecodeLine(const char *bytes, int n, bool utf8, QString &text, QVector<int> &offsets);
