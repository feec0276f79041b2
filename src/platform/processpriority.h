// Octave's priority setting as a nice value applied in the Octave child
// between fork and exec. Real-time scheduling is never used: a runaway
// script must not be able to freeze the desktop.
#pragma once

class QProcess;

// 0 idle -> 19, 1 normal -> 0, 2 high -> -5, 3 real time -> -10; any other -> 0.
int NiceValueForPriority(int octavePriority);

// Sets the calling process's nice value. Meant for the child side of
// QProcess::setChildProcessModifier, so it only makes the system call:
// no allocation, no locks. A refused change (raising the priority needs
// privileges) leaves the inherited priority.
void ApplyNiceInChild(int nice);

// Installs the modifier that starts the process at the nice value of
// octavePriority.
void SetProcessPriority(QProcess &process, int octavePriority);
