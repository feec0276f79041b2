// What the main window hands to its helpers once its panels exist: the
// live state for the action-state timer and the values of the user
// toolbar's placeholders.
#pragma once

class TMainIDE;
struct TActionState;

TActionState GatherActionState(TMainIDE *window);
// Starts the action-state timer and installs the placeholder provider.
void WireMainWindow(TMainIDE *window);
