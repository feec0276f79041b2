// Whether Octave's debugger is on (DebugMode) and which frame of its stack
// Octave shows (DebugShownFrame): kept here alone, read by the core and the
// panels. Octave's own prompt tells first, since a line typed ahead runs
// before the snapshot that follows the prompt; that snapshot then tells it
// again, with the frames.
#pragma once

// Octave printed a prompt: its debugger's or keyboard()'s (debugPrompt), or
// the normal one.
void NoteDebuggerPrompt(bool debugPrompt);

// A snapshot replaced DebugStackFrames: the debugger is on or off, and the
// frame shown is that index of the new frames (-1: none, the top level).
void NoteDebuggerSnapshot(bool on, int shownFrame);

// A new connection: Octave starts outside the debugger.
void ResetDebuggerState();
