// Where the lines of a file as saved are in its text as edited since.
// Octave reports breakpoints and stops by the lines of the file it read;
// the editor shows them on the lines that hold those statements now.
#pragma once

#include <QByteArray>
#include <QVector>

#include <cstddef>

// One hash per line of a text, its line ends (LF, CRLF or CR) left out.
QVector<std::size_t> LineHashes(const QByteArray &text);

// Where a saved line is now (1-based). Exact: the line is there as saved;
// otherwise it was edited or removed, and Line is where it stood, or the
// edits were too many to follow and Line is the saved number.
struct TLinePlace
{
    int Line = 0;
    bool Exact = true;
    bool operator==(const TLinePlace &o) const { return Line == o.Line && Exact == o.Exact; }
};

class TSavedLineMap
{
public:
    // The same text: every line where it was.
    TSavedLineMap() = default;
    TSavedLineMap(const QVector<std::size_t> &saved, const QVector<std::size_t> &now);

    // savedLine and the result's line are 1-based; a line past the saved
    // text keeps its number, not exact.
    TLinePlace Now(int savedLine) const;
    // The saved line that is now on this line, or 0 when the line is new
    // or edited since the save.
    int Saved(int nowLine) const;

private:
    bool FSame = true;
    int FSavedCount = 0;
    int FNowCount = 0;
    QVector<int> FToNow;   // saved index -> now index, -1 for a changed line
    QVector<int> FToSaved; // now index -> saved index, -1 for a changed line
    QVector<int> FPlace;   // saved index -> now index where a changed line stood
};
