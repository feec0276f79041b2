// The program's start-up and event loop.
#pragma once

int RunVexmira(int argc, char *argv[]);

class TconsoleFrame;
// Connects the console to the message servers, the helper scripts and the
// workspace snapshot.
void WireOctaveSession(TconsoleFrame *console);
