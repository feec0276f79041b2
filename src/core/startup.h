// The program's start-up and event loop.
#pragma once

int RunVexmira(int argc, char *argv[]);
