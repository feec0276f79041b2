/*
 * Keeps DebugMode and DebugShownFrame in step: whenever the debugger is off, or the shown index
 * falls outside DebugStackFrames, the frame becomes -1. NoteDebuggerSnapshot checks against
 * DebugStackFrames, so that list must be replaced before it is called.
 */
#include "core/debuggerstate.h"

#include "core/globalvariables.h"

void NoteDebuggerPrompt(bool debugPrompt)
{
    DebugMode = debugPrompt;
    if (!debugPrompt)
        DebugShownFrame = -1;
}

void NoteDebuggerSnapshot(bool on, int shownFrame)
{
    DebugMode = on;
    DebugShownFrame = on && shownFrame >= 0 && shownFrame < DebugStackFrames.size() ? shownFrame : -1;
}

void ResetDebuggerState()
{
    DebugMode = false;
    DebugShownFrame = -1;
}
