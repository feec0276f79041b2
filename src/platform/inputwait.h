// Whether a child process waits for a line on its standard input, read
// from /proc: the console hands a line to a command that asks for one
// (input(), keyboard, a program run by system()) and holds it back from
// one that is still computing.
#pragma once

#include <QtGlobal>

enum class TInputWait {
    Waiting,    // the process, or a process it started on the same pipe, blocks reading it,
                // and has read all that this process wrote to it
    NotWaiting, // it runs, sleeps or waits for something else
    Unknown     // /proc does not tell (another system, or access refused)
};

TInputWait ProcessWaitsForInput(qint64 pid);

// Bytes the process wrote to its standard output that this process has
// not read yet (0 when it is not a pipe this process reads).
int UnreadOutputBytes(qint64 pid);
