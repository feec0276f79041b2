// The script's side of running and debugging. Until the debugger joins,
// nothing is marked and no key of it is taken.
#include "editor/octavefile.h"

void TOctavefile::ClearBreakpointMarks()
{
}

void TOctavefile::ToggleBreakpoint(int)
{
}

void TOctavefile::QuitDebugging()
{
}

bool TOctavefile::DebugKeyDown(QKeyEvent *)
{
    return false;
}
