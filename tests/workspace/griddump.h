// A grid turned into text for comparing it whole in tests: cells joined
// by "|", one line per grid row, headers included.
#pragma once

#include "workspace/gridsource.h"

#include <QStringList>

inline QString GridDump(const TGridSource &g)
{
    QStringList lines;
    for (int r = 0; r < g.GridRowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < g.GridColumnCount(); ++c)
            cells << g.GridCell(c, r);
        lines << cells.join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char('\n'));
}
