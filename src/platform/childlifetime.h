// Tying a child process's life to the program's: when the program dies by
// any means (kill -9 included), the kernel ends the child too, so no Octave
// is left busy under init.
#pragma once

#include <sys/types.h>

class QProcess;

// Asks the kernel for SIGKILL when the calling process's parent goes, and
// ends at once when the parent went before the request was in place. For
// the child side of QProcess::setChildProcessModifier: system calls only.
// The request fires when the thread that started the child ends: start
// children from the main thread, which lives as long as the program.
void EndWithParentInChild(pid_t parent);

// The Octave child's modifier: its nice value for octavePriority, and its
// end with this program.
void PrepareOctaveChild(QProcess &process, int octavePriority);
