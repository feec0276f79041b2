// The script's side of running, debugging and word completion. Until those
// join, nothing is marked and no key of theirs is taken.
#include "editor/octavefile.h"

#include "core/gui/actionregistry.h"

void TOctavefile::ClearBreakpointMarks()
{
}

void TOctavefile::ToggleBreakpoint(int)
{
}

void TOctavefile::QuitDebugging()
{
    ExecuteAction(QStringLiteral("se_dbquit"));
}

bool TOctavefile::DebugKeyDown(QKeyEvent *)
{
    return false;
}

bool TOctavefile::CompleteWordKeyDown(QKeyEvent *)
{
    return false;
}
