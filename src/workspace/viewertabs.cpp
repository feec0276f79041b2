// Header-click selection and the tab that follows a closed one.
#include "workspace/viewertabs.h"

#include <QtGlobal>

TViewerSelection HeaderClickSelection(bool column, int index, bool shiftHeld, const TViewerSelection &s, int rows,
                                      int columns, int *currentRow, int *currentColumn)
{
    TViewerSelection out = s;
    // Shift extends only a selection that spans every row, and only by the column touching its
    // left or right edge. With rows 10, Left 3 and Right 4, a Shift-click on column 5 gives Left
    // 3, Right 5, and the current-cell outputs stay untouched.
    if (column) {
        const bool wholeColumns = s.Top == 1 && s.Bottom == rows;
        if (shiftHeld && wholeColumns && (index == s.Left - 1 || index == s.Right + 1)) {
            out.Left = qMin(s.Left, index);
            out.Right = qMax(s.Right, index);
            return out;
        }
        out = {1, index, rows, index};
        if (currentRow)
            *currentRow = rows;
        if (currentColumn)
            *currentColumn = index;
        return out;
    }
    // Rows mirror columns: a fresh row selection makes its last column current.
    const bool wholeRows = s.Left == 1 && s.Right == columns;
    if (shiftHeld && wholeRows && (index == s.Top - 1 || index == s.Bottom + 1)) {
        out.Top = qMin(s.Top, index);
        out.Bottom = qMax(s.Bottom, index);
        return out;
    }
    out = {index, 1, index, columns};
    if (currentRow)
        *currentRow = index;
    if (currentColumn)
        *currentColumn = columns;
    return out;
}

int TabAfterClose(int closed, int count)
{
    if (count <= 1 || closed < 0 || closed >= count)
        return -1;
    // Closing position 0 of 3 gives 0, the tab that moves into its place; closing position 2 gives
    // 1, the tab to its left.
    return closed == 0 ? 0 : closed - 1;
}
