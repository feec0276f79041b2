// A grid as displayed, headers included, for copying and the exports.
#pragma once

#include <QByteArray>
#include <QString>

class TGridSource
{
public:
    virtual ~TGridSource() = default;
    // Row 0 and column 0 are the header row and column.
    virtual int GridRowCount() const = 0;
    virtual int GridColumnCount() const = 0;
    virtual QString GridCell(int column, int row) const = 0;
    // Leading columns that are headers (the row header and, in a list
    // layout, more).
    virtual int GridFixedColumns() const { return 1; }
    // The cell's text as UTF-8 appended to out, blanks and control
    // characters cut from both ends when trimmed. Sources with their texts
    // already in UTF-8 answer without building a QString.
    virtual void AppendGridCellUtf8(int column, int row, QByteArray &out, bool trimmed) const;
};

// Pascal's Trim on UTF-8 bytes: everything up to the blank is cut at both
// ends (no such byte is part of a multi-byte character).
void TrimUtf8(const char *&begin, const char *&end);
