// The viewer's rules for header clicks and closing tabs, without widgets:
// which cells a header click selects, and which tab becomes the pending
// request when one closes.
#pragma once

#include "workspace/viewercommands.h"

// A click on a column header (or a row header) at index (from 1) of a grid
// with rows x columns data cells. With Shift, a selection of whole columns
// (rows) grows by the one next to it; otherwise the whole column (row) is
// selected. current gets the cell to make current (row, column), the
// bottom (right) end of the new selection when it is new.
TViewerSelection HeaderClickSelection(bool column, int index, bool shiftHeld, const TViewerSelection &selection,
                                      int rows, int columns, int *currentRow = nullptr, int *currentColumn = nullptr);

// After closing the tab at position closed (from 0) of count tabs: the
// position among the remaining tabs of the one that becomes the pending
// request, -1 when none remains.
int TabAfterClose(int closed, int count);
